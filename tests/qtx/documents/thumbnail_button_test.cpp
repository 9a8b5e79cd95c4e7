/*
 * Checks that the thumbnail button shows the active view scaled to its box, and that it does not
 * grab the view again needlessly. A view that counts its grabs is made the active one, and the
 * button is then updated by hand.
 */
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/text_document.h"
#include "qtx/documents/thumbnail_button.h"
#include "support/pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

/// A view whose grabs are counted.
class TCountingView : public TDocView {
public:
    using TDocView::TDocView;
    QPixmap GrabThumbnail() override
    {
        ++grabs;
        // The picture is four times as wide as it is high, so the width is what limits the scaled
        // size.
        QPixmap picture(400, 100);
        picture.fill(Qt::darkCyan);
        return picture;
    }
    int grabs = 0;
};

TEST(ThumbnailButton, FitsThePictureOfTheActiveViewAndGrabsOnlyWhenTheViewChanges)
{
    TTextFactory factory;
    const TRef<TDocument> document = factory.NewDocument(nullptr, nullptr, false, 0);
    auto* view = new TCountingView(nullptr, document.get());
    auto* application = TGuiApplication::GetInstance();
    QWidget backstage;
    TThumbnailButton button(&backstage);
    EXPECT_EQ(button.size(), QSize(160, 70));
    EXPECT_EQ(button.sizeHint(), QSize(20, 20));

    application->DefineActiveView(view);
    button.UpdateThumbnail();
    EXPECT_EQ(view->grabs, 1);
    // At 156 pixels wide the height is 156 * 100 / 400 = 39. The size hint below adds 4 to each
    // side length, giving 160 by 43.
    EXPECT_EQ(button.Thumbnail().size(), QSize(156, 39)) << "as wide as the box allows, the aspect kept";
    EXPECT_EQ(button.sizeHint(), QSize(160, 43));
    button.UpdateThumbnail();
    EXPECT_EQ(view->grabs, 1) << "the same view is only rescaled";

    const QImage picture = SavePicture(button, "thumbnail_button");
    // The centre of the 160 by 70 button; the scaled picture covers it only if it is not drawn at
    // the top.
    EXPECT_EQ(picture.pixelColor(80, 35), QColor(Qt::darkCyan)) << "drawn vertically centred";

    // Without an active view the thumbnail is dropped. The application also lets go of the view
    // before it is closed below.
    application->DefineActiveView(nullptr);
    button.UpdateThumbnail();
    EXPECT_TRUE(button.Thumbnail().isNull());
    view->CloseView();
}

} // namespace
