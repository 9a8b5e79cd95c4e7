#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>

/// Gives files the icon of the document kind that opens them and folders our own, in the colours of the theme.
class TFileIconProvider : public QFileIconProvider {
public:
    /// The provider that all file-system models share. It lives until the settings are saved at quit.
    static TFileIconProvider& Instance();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;

private:
    TFileIconProvider();
    void ForgetIcons();

    mutable QHash<QString, QIcon> m_iconsBySuffix;
    mutable QIcon m_folderIcon;
    mutable QIcon m_blankDocumentIcon;
};
