/*
 * Fills a combo box with the choices of how many tasks may run at once and gives it a help text.
 * FillCoresComboBox passes the machine's physical core count to AddChoices, which appends each
 * choice with its code as item data. It then selects the wanted code and attaches the text from
 * MakeHelpText. The items have to be added before the selection, or there would be nothing to
 * select.
 */
#include "qtx/tool/widgets/cores_combo_box.h"

#include "base/core/host_system.h"
#include "base/texts/text_constants.h"
#include "qtx/tool/widgets/combo_boxes.h"

#include <QComboBox>
#include <QThread>

namespace {

// With 4 cores this makes 11 items: the two single-task ones, 2 to 4 Tasks, and the six that are
// relative to the core count.
void AddChoices(QComboBox& combo, int cores)
{
    combo.addItem(QThread::tr("1 Task (Lowest Priority)"), kOneTaskLowestPriority);
    combo.addItem(QThread::tr("1 Task"), kOneTask);
    // The single-task items come before this exit, so the menu is never empty, even for a count of
    // 0.
    if (cores < 2)
        return;
    for (int tasks = 2; tasks <= cores; ++tasks)
        combo.addItem(QThread::tr("%1 Tasks").arg(tasks), tasks);
    // The data of these items is a negative code, not a number worked out from `cores`, so it
    // can't collide with the task numbers above.
    combo.addItem(QThread::tr("Half of the Cores"), kHalfOfCores);
    combo.addItem(QThread::tr("Half of the Cores but Two"), kHalfOfCoresButTwo);
    combo.addItem(QThread::tr("Half of the Cores but One"), kHalfOfCoresButOne);
    combo.addItem(QThread::tr("All Cores but Two"), kAllCoresButTwo);
    combo.addItem(QThread::tr("All Cores but One"), kAllCoresButOne);
    combo.addItem(QThread::tr("All Cores"), kAllCores);
}

QString MakeHelpText(bool advanced)
{
    QStringList paragraphs;
    paragraphs << QThread::tr(
        "Here, you select how many cores should be used simultaneously. The contents of this menu depends on your "
        "computer hardware.\n\nEach task will use one core, therefore this setting represents the maximum number of "
        "tasks that execute in parallel.It is not always recommended to use the highest values for the following "
        "reasons:<ul><li>If you intend to continue working with your computer, you need to spare power.</li><li>If "
        "your disc is not very fast, it will become a bottleneck. Indeed, too many disc head movements will impact the "
        "performances.</li><li>Graphics performance and user interface responsiveness will be reduced.</li><li>Note "
        "also that if your processeur uses Hyper-threading, half of the cores are virtual and don't bring as much "
        "power as real cores.</li></ul>\nTherefore, for a given computer system, the best approach is \"Test and "
        "try\".");
    if (advanced) {
        paragraphs << QThread::tr(
            "$ADVANCED$ If many large files are to be written, using multitasking is not always recommended and "
            "depends on the operating system's file management. Indeed, though the overall result will be achieved "
            "faster, the files could become more fragmented on your discs, as several independant files are written "
            "simultaneously. Ultimately, these files might become slower to read. That said, it's more a point to keep "
            "in mind if the files are intended to be inserted into a complex multi-track project, rather than as part "
            "of an electronic publication (e.g. mp3).");
    }
    paragraphs << QThread::tr(
        "$INFO$ Core allocation can be changed at any time, before or while processing happens. Tasks that are already "
        "running are awaken or put to sleep, according to the new setting. In other words, it is possible to "
        "dynamically adjust the power used by the global process.");
    return paragraphs.join(kDoubleLineFeed);
}

} // namespace

void FillCoresComboBox(QComboBox* combo, int selectedCode, bool advancedHelp)
{
    // Qt makes the first item added to an empty combo box current and signals it, so the blocker
    // has to precede AddChoices.
    const QSignalBlocker blocker(combo);
    AddChoices(*combo, QueryHardwareInfo().physicalCores);
    // The fallback is an item that AddChoices adds for any core count. A stored 16, for instance,
    // has no item on a machine with 8 cores.
    SetComboCurrentDataWithFallback(combo, selectedCode, kOneTask);
    combo->setWhatsThis(MakeHelpText(advancedHelp));
}
