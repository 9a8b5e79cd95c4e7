/*
 * Defines the options that the program accepts and the places where parsed values wait for the
 * code that uses them. The parser gets the table, and the handlers of TSonarixApplication store
 * what it finds in the two option objects and the two globals. The service values are reset for
 * each parse, while the others keep what they were given.
 */
#include "app/command_line/product_command_line.h"

#include "qtx/application/command_line/command_line_option.h"

namespace {

constexpr quint32 kOptional = kOptionOptional;
constexpr quint32 kRepeatable = kOptionOptional | kOptionRepeatable;

} // namespace

// The handlers compare the long names as text, so a name changed here must be changed there as
// well. Case matters in the letters: 'q' quits, while 'Q' says whether to quit after testing. The
// empty row marks the end and must stay last.
const TCommandLineOptionDef kProductCommandLineOptions[] = {
    {eOptionSwitch, 'q', "quit", "Quit Sonarix", kOptional},
    {eOptionSwitch, 'f', "resetFactLay", "Restore factory general layout", kOptional},
    {eOptionSwitch, 'd', "resetDefLay", "Restore default general layout, if any", kOptional},
    {eOptionSwitch, 'x', "cxex", "File Opened From Corvino", kOptional},
    {eOptionParameter, 'y', "layout", "Apply general layout preset", kOptional},
    {eOptionParameter, 0, "tester", "Acceptance Testing mode, must be item first on the command line!", kOptional},
    {eOptionParameter, 'S', "testingSource", "The path to the acceptance testing root", kOptional},
    {eOptionParameter, 'D', "testingDest", "The path to the destination root", kOptional},
    {eOptionParameter, 'Q', "quitAfterTesting", "quit or not after testing", kOptional},
    {eOptionParameter, 0, "persistentTestLogging", "the logs are saved in files, and a global log is created too",
     kOptional},
    {eOptionSwitch, 'n', "noTestUi", "Don't Open Acceptance Test Ui", kOptional},
    {eOptionSwitch, 's', "silentTesting", "Don't show a modal message box in case of problem", kOptional},
    {eOptionSwitch, 0, "profilerContext", "Configure to optimize with a profiler", kOptional},
    {eOptionParameter, 't', "test", "Acceptance Test", kRepeatable},
    {eOptionParameter, 'T', "@test", "File containing acceptance test relative paths", kOptional},
    {eOptionParameter, 0, "serviceAuto",
     "Start Sonarix as a service, according to the arguments specified from the Sonarix GUI", kOptional},
    {eOptionParameter, 0, "serviceLaunch", "Start Sonarix as a service, argument is alone, master or slave", kOptional},
    {eOptionParameter, 0, "serviceCommand", "argument is start, pause or stop", kOptional},
    {eOptionParameter, 0, "servicePriority", "argument is normal, low or lowest", kOptional},
    {eOptionParameter, 0, "servicePreset", "File path to the preset file", kOptional},
    {eOptionParameter, 0, "serviceStatus", "File path to the status file to write", kOptional},
    {eOptionParameter, 0, "serviceSettingPath", "Network path to shared settings", kOptional},
    {eOptionParameter, 0, "protocol-uri", "Parameter passed by custom Sonarix protocol handler", kOptional},
    {eOptionTagless, 0, "file", "File to open", kRepeatable},
    {},
};

// The names must be spelled as in the table. "layout" is left out because its value is a preset,
// not a path.
QStringList ProductFileParameters()
{
    return {"testingSource", "testingDest", "@test", "servicePreset", "serviceStatus"};
}

// Any command line raises this from 0 to 4 before the early parse, in which the two layout
// switches can still set it to 5 or 4.
int commandLineStartupSetup = kStartupSetupStored;
QString commandLineLayoutPreset;

// Built at the first call, so it does not depend on the order in which global objects are set up.
TIntegrationTestOptions& IntegrationTestOptions()
{
    static TIntegrationTestOptions options;
    return options;
}

TPendingServiceValues& PendingServiceValues()
{
    static TPendingServiceValues values;
    return values;
}
