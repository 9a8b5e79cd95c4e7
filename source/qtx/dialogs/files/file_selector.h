#pragma once

#include "base/file_names/file_name_list.h"
#include "base/file_names/file_type_filter.h"
#include "qtx/dialogs/files/folder_registry.h"

#include <QIcon>
#include <QObject>

#include <memory>

class TAbstractFileFormat;

/// One of our own save-as dialogs, standing in for the toolkit's.
class TSpecialFileSelector {
public:
    /// Leaves the chosen name in the argument, or an empty one when the user cancels.
    virtual void SelectFile(QString& fileName) = 0;

protected:
    ~TSpecialFileSelector() = default;
};

/// The formats of TFileSelector::Init.
enum EPictureFormat : unsigned {
    kPicturePng = 0x1,
    kPictureJpeg = 0x2,
    kPictureBitmap = 0x4, ///< TIFF too, for opening.
    kPictureGif = 0x8,    ///< For opening only, as is SVG.
    kPictureSvg = 0x20,
    kAllPictures = ~0u,
    kAllPicturesButSvg = ~unsigned(kPictureSvg),
};

/// Asks the user for files to open, a name to save to, or a folder. Fill in the public members, call Select and read
/// the outcome. Main thread.
class TFileSelector : public QObject {
    Q_OBJECT

public:
    enum EMode { kOpen, kSave, kFolder };

    /// True when something was chosen. Cancelling leaves the previous outcome.
    bool Select(TSpecialFileSelector* special = nullptr);

    const TFileNameList& GetChosenFiles() const { return m_chosenFiles; }
    /// The first; empty when there is none.
    TFileName GetChosenFile() const;
    const TFileName& GetChosenFolder() const { return m_chosenFolder; }
    /// -1 until files were chosen.
    int GetChosenFilterIndex() const { return m_chosenFilterIndex; }
    TWString GetSelectedExtension() const;

    // Set-ups for the file types that several features share.

    /// Pictures; `flags` are EPictureFormat bits and the extension may be null.
    void Init(EMode mode, QWidget* parent, const TFileName& initialFolder, const char* preferredExtension,
              unsigned flags);
    void InitForApplications(QWidget* parent, const TFileName& initialFolder);
    void InitForHtml(QWidget* parent, const TFileName& initialFolder, EMode mode);
    void InitForXml(QWidget* parent, const TFileName& initialFolder, EMode mode);
    void InitForCsv(QWidget* parent, const TFileName& initialFolder, EMode mode);
    void InitForXslt(QWidget* parent, const TFileName& initialFolder, EMode mode);
    void InitForText(QWidget* parent, const TFileName& initialFolder, EMode mode);
    void InitForTextOrCsv(QWidget* parent, const TFileName& initialFolder, EMode mode);
    /// Any other single selection.
    void InitForTypes(QWidget* parent, const TFileName& initialFolder, EMode mode, TFileTypeFilterList filters);

    EMode m_mode = kOpen;
    QString m_caption;
    QIcon m_icon; ///< For our own save-as dialogs.
    TFileTypeFilterList m_filters;
    int m_selectedFilterIndex = 0; ///< When negative, the filter of the preferred extension is selected.
    QString m_preferredExtension;  ///< Without a dot. Appended to a name to save to that has no known extension.
    bool m_multiple = false;
    bool m_confirmOverwrite = false;
    QWidget* m_parent = nullptr;
    TFileName m_defaultFile;
    TFileName m_initialFolder;
    QByteArray m_registryContext; ///< When set, the chosen folder is registered under it.
    /// For saving: the format that the document proposes, whether its requester named it (an export), and the one that
    /// a save-as dialog of our own has chosen, which replaces it.
    std::shared_ptr<TAbstractFileFormat> m_currentFormat;
    bool m_formatGivenByRequester = false;
    std::shared_ptr<TAbstractFileFormat> m_chosenFormat;
    EPathUse m_registryKind = EPathUse::Open;

public slots:
    void _OnSelectedFilter(const QString& filter);

private:
    QStringList RunDialog(TSpecialFileSelector* special, int& filterIndex);
    QString GetDialogPath();
    /// Empty when no name is left, or when the user keeps the file that the completed name would replace.
    QString CompleteNameToSave(const QString& answer) const;

    TFileNameList m_chosenFiles;
    TFileName m_chosenFolder;
    int m_chosenFilterIndex = -1;
};
