/*
 * Creates the one preferences object, with its defaults, on first use.
 */
#include "audio/values/general_preferences.h"

TGeneralPreferences& GeneralPreferences()
{
    static TGeneralPreferences preferences;
    return preferences;
}
