/*
 * Hands out file icons on request: folders share one, and files get the one their document factory
 * supplies, looked up by suffix. Icons are fetched at first use and kept in mutable members, so
 * the const icon() can fill them. When the theme is about to change, a callback empties them and
 * later requests fetch them afresh.
 */
#include "qtx/style/icons/file_icon_provider.h"

#include "base/settings/auto_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"

namespace {

TFileIconProvider* gProvider = nullptr;

class TAutoSetting_TFileIconProvider : public TAutoSetting {
public:
    TAutoSetting_TFileIconProvider() : TAutoSetting(102, "TFileIconProvider", ESettingKind::Lifetime) {}

protected:
    // The pointer is null before the destructor runs, so a theme callback that comes later finds
    // no provider and does nothing.
    void FreeDeinit() override { delete std::exchange(gProvider, nullptr); }
} gProviderSetting;

const QIcon& ThemedIcon(QIcon& cached, const char* name)
{
    if (cached.isNull())
        cached = MakeThemeAwareIcon(GetNamedIcon(name));
    return cached;
}

} // namespace

TFileIconProvider& TFileIconProvider::Instance()
{
    if (!gProvider)
        gProvider = new TFileIconProvider;
    return *gProvider;
}

TFileIconProvider::TFileIconProvider()
{
    if (TGuiApplication* application = TGuiApplication::GetInstance()) {
        // The callback stays for good, so it must not hold on to this object.
        application->AddThemeAboutToChangeCallback([] {
            if (gProvider)
                gProvider->ForgetIcons();
        });
    }
}

QIcon TFileIconProvider::icon(const QFileInfo& info) const
{
    if (!info.isFile())
        return ThemedIcon(m_folderIcon, "folder 16");

    // Lower case lets "PNG" and "png" share an entry. The reference points into the hash, so what
    // is assigned below is remembered.
    QIcon& icon = m_iconsBySuffix[info.suffix().toLower()];
    if (icon.isNull())
        if (TDocManager* manager = TDocManager::GetInstance())
            if (TDocFactory* factory = manager->FindFactoryForExtension(info.suffix()))
                icon = factory->GetIcon(nullptr);
    // The blank icon is stored under the suffix too, which spares the next such file the factory
    // search.
    if (icon.isNull())
        icon = ThemedIcon(m_blankDocumentIcon, "document_blank 16");
    return icon;
}

void TFileIconProvider::ForgetIcons()
{
    m_iconsBySuffix.clear();
    m_folderIcon = m_blankDocumentIcon = QIcon();
}
