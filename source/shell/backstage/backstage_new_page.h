#pragma once

#include "audio/widgets/properties/sample_pattern_editor_model.h"
#include "qtx/backstage/backstage_page.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class TActionListBox;
class TCaption;
class TDocFactory;
class TNewPageTemplates;

namespace Ui {

/// The form of the backstage page that creates documents.
struct Backstage_New {
    QWidget* m_menuParentWidget = nullptr;
    QWidget* m_menuPlaceHolder = nullptr;
    QStackedWidget* m_stack = nullptr;
    TCaption* m_templateCaption = nullptr;
    QListWidget* m_templates = nullptr;
    QCheckBox* m_useTemplateName = nullptr;
    TCaption* m_captionWaveProperties = nullptr;
    QLabel* m_labModelWave = nullptr;
    QComboBox* m_mediaModelWaveComboBox = nullptr;
    QLabel* m_labChannelLayoutWave = nullptr;
    QComboBox* m_channelLayoutWaveComboBox = nullptr;
    QLabel* m_labSampleRateWave = nullptr;
    QComboBox* m_sampleRateWaveComboBox = nullptr;
    QLabel* m_labBitsWave = nullptr;
    QComboBox* m_bitsWaveComboBox = nullptr;
    QPushButton* m_customWave = nullptr;
    TCaption* m_listCaption = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_create = nullptr;

    void setupUi(QWidget* page);
};

} // namespace Ui

/// The backstage page that creates documents: an audio file with chosen properties, from the current file through
/// a list of commands, or from one of a kind's templates, whose list it also keeps (add, explore). Its navigator has
/// an entry per kind and sub-entries per way of creating. The last audio properties and the sub-entry last chosen
/// under each kind are kept for the next run. A child of the backstage view. Main thread.
class TBackstageNewPage : public TBackstagePage, private Ui::Backstage_New {
    Q_OBJECT

public:
    /// The sub-entries; their values are stored.
    enum ENewPageEntry : int {
        kWaveTemplates = 1,
        kWaveCustom = 2,
        kWaveFromCurrent = 3,
        kFileGroupCustom = 10,
        kFileGroupTemplates = 11,
        kProjectEmpty = 12,
        kProjectTemplates = 13,
    };

    explicit TBackstageNewPage(QWidget* view);
    ~TBackstageNewPage() override;

    void DocKindChanged(int kind) override;
    void SetDocument(TDocument* document) override;

    /// The properties that the next empty audio file gets.
    static TSamplePattern& StoredWavePattern();

private slots:
    void _NewCustomWave();
    void _TemplateItemPressed(QListWidgetItem* item);
    void _CurrentTemplateItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void _NewFromCurrentTemplate(QListWidgetItem* item);
    void _NewTemplate();
    void _ExploreTemplates();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void _bp_userHasPressedReturn() override;

private:
    void setupNavigatorMenu();
    void ShowKind(const QByteArray& tag);
    QAction* AddSubEntry(QList<QAction*>& entries, int id, const QString& text, bool checkable);
    void SubEntryChosen(int id);
    void setupWaveSampleEditor();
    void ShowCommandList(const QString& caption, const QList<QByteArray>& keys, bool tintIcons);
    bool EnsureTemplateHelper();
    void RefreshTemplateList();
    TDocFactory* CheckedFactory() const;
    QByteArray CheckedTag() const;

    TSamplePatternEditorModel m_waveModel;
    std::unique_ptr<TNewPageTemplates> m_templateHelper;
    TActionListBox* m_commandList = nullptr;
};
