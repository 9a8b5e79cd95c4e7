#pragma once

#include <QStringList>

/// The countries that a UMID's source pack names, in the alphabetical order of their English short names: each the
/// three-letter code, a colon and the name. Any thread.
const QStringList& GetUmidCountries();
