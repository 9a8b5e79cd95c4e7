#pragma once

#include "base/strings/tstring.h"

#include <QString>

class QCheckBox;
class QLabel;
class QObject;
class QWidget;
class TDocument;
class TFileSelector;
class TFolderNameEditBox;
class TLineEdit;
class TPresetBox;
struct TSaveRequest;

/// The widgets that the logic of a save-as page drives; a host leaves null what it does not have.
struct TSaveAsWidgets {
    QWidget* owner = nullptr;
    QCheckBox* saveCopy = nullptr;
    TLineEdit* title = nullptr;
    TFolderNameEditBox* folder = nullptr;
    /// Told of the copy option through its slot "_OnNewSaveCopyOption(bool checked, bool enabled)".
    QObject* copyOptionReceiver = nullptr;
    QCheckBox* keepFormat = nullptr;
    TPresetBox* formatBox = nullptr;
    QLabel* info = nullptr;
};

/// The logic of a page that saves a document under a new name: the title, the folder, the extension and the copy
/// option, over widgets that a dialog or another page provides. Main thread.
class TSaveAsData {
public:
    virtual ~TSaveAsData() = default;

    /// Shows the name that the document proposes and its folder. Nothing happens without a document.
    virtual void Init(TDocument* document);
    /// The chosen path; empty when the title is no valid file name.
    virtual QString GetFileName();

    TSaveAsWidgets widgets;
    TFileSelector* selector = nullptr;
    TSaveRequest* request = nullptr;
    /// Without a dot; empty keeps the title's own extension.
    TAString extension;
    bool copyAllowed = false;
    bool copyOffered = false;
    bool userWantsCopy = false;
};
