#include <QApplication>

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    // TODO(app): run the start-up driver, which builds the main workspace.
    qCritical("Sonarix has no main window yet.");
    return EXIT_FAILURE;
}
