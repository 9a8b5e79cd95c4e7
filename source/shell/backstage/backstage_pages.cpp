#include "shell/backstage/backstage_pages.h"

#include "shell/backstage/backstage_export_page.h"
#include "shell/backstage/backstage_import_page.h"
#include "shell/backstage/backstage_info_page.h"
#include "shell/backstage/backstage_new_page.h"
#include "shell/backstage/backstage_open_page.h"
#include "shell/backstage/backstage_options_page.h"
#include "shell/backstage/backstage_save_all_page.h"
#include "shell/backstage/backstage_save_as_page.h"
#include "shell/backstage/sonarix_backstage_view.h"

#include <iterator>

namespace {

using TView = TSonarixBackstageView;

template <class TPage>
TBackstagePage* Create(QWidget* view)
{
    return new TPage(view);
}

// Indicator colour, place in the colour group, frame flags and width reserve of each page's entry.
const TBackstagePageRow kRows[] = {
    {TView::kPageInfo, 1, {3, 1, 13, 0}, &Create<TBackstageInfoPage>},
    {TView::kPageNew, 2, {5, 6, 13, 0}, &Create<TBackstageNewPage>},
    {TView::kPageOpen, 2, {5, 3, 13, 0}, &Create<TBackstageOpenPage>},
    {TView::kPageImport, 2, {5, 5, 13, 0}, &Create<TBackstageImportPage>},
    {TView::kPageSaveAs, 3, {4, 6, 13, 0}, &Create<TBackstageSaveAsPage>},
    {TView::kPageSaveAll, 3, {4, 3, 13, 0}, &Create<TBackstageSaveAllPage>},
    {TView::kPageExport, 3, {4, 5, 13, 0}, &Create<TBackstageExportPage>},
    // TODO(publishing): the Podcast page (group 4, {6, 1, 13, 0}).
    {TView::kPageOptions, 5, {2, 6, 13, 0}, &Create<TBackstageOptionsPage>},
    // TODO(processing): the Tools page (group 5, {2, 5, 13, 0}), once its tool commands exist.
    {TView::kPageCount, 0, {}, nullptr},
};

} // namespace

const TBackstagePageRow* BackstagePageRows(qsizetype* count)
{
    // The last row only ends the table.
    *count = qsizetype(std::size(kRows)) - 1;
    return kRows;
}
