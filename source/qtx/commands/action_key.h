#pragma once

#include "base/strings/tstring.h"

/// Names a command ("ActSave") or a menu ("MenuBarMain/MenuFile").
using TActionKey = TAString;
