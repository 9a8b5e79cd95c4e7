/*
 * Runs a real audio queue made of a silent source and a silent sink and compares the monitor
 * windows' tables with what the two plugins report. The plugin kinds are registered while the
 * program's statics are initialized, so the queue can create them by key when the test sets it up.
 * During setup each plugin fills in its rates and channels, and the rendering window turns these
 * into table rows. The engine has to exist before the queue, and both windows are gone before the
 * engine is destroyed.
 */
#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_engine.h"
#include "audio_engine/ae_audio_queue.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_plugin_reference.h"
#include "qtx/application/application.h"
#include "shell/workspace/audio_queue_monitor_window.h"
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// A chain that delivers silence, with the meters fed at its source.
class TQuietSource : public TAbstractSourcePlugin {
public:
    static const TPluginKey& Key()
    {
        static const TPluginKey key("Test: Quiet", QStringLiteral("Quiet"), 0);
        return key;
    }
    TQuietSource(IAudioQueue* queue, quint64 serial) : TAbstractSourcePlugin(Key(), queue, 0, -1, serial)
    {
        // The sink does not set this flag. In the table below, the source's row has "ext" in
        // column 2 and the sink's row has no item there.
        monitorPoint = true;
    }
    // Both pointers carry values in and out: the offered rate is kept, while the channel count is
    // overwritten with 2, which is what the sink then finds as its input.
    qint32 ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*) override
    {
        outputSampleRate = *rate;
        inputChannels = outputChannels = *channels = 2;
        return 0;
    }
    // Reports the whole block as done and leaves its samples as they are.
    qint32 ap_process(TAudioQueueBlock* block) override { return block->frames; }
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}
};

class TQuietSink : public TAbstractSinkPlugin {
public:
    static const TPluginKey& Key()
    {
        static const TPluginKey key("Test: Sink", QStringLiteral("Sink"), 2);
        return key;
    }
    TQuietSink(IAudioQueue* queue, quint64 serial) : TAbstractSinkPlugin(Key(), queue, 0, -1, serial) {}
    qint32 ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*) override
    {
        // The new output format goes into the plugin's own fields and not back through the
        // pointers. The table's "44100 -> 48000" and "2 > 1" come from these four values.
        inputSampleRate = *rate;
        outputSampleRate = 48000;
        inputChannels = *channels;
        outputChannels = 1;
        return 0;
    }
    qint32 ap_process(TAudioQueueBlock* block) override { return block->frames; }
    void ap_setParameter(TOpcodesReference*) override {}
    void ap_getParameter(TOpcodesReference*) override {}
};

// One factory serves both kinds, as their constructors take the same arguments. The caller
// receives the plugin's reference, not the plugin.
template <class T>
TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return (new T(queue, serial))->Reference();
}

const bool kRegistered = [] {
    RegisterQueueElementKind(TQuietSource::Key(), &Create<TQuietSource>);
    RegisterQueueElementKind(TQuietSink::Key(), &Create<TQuietSink>);
    return true;
}();

QString Text(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    // The marker tells a cell without an item from one whose text is empty.
    return item ? item->text() : QStringLiteral("<none>");
}

} // namespace

TEST(AudioQueueMonitorWindow, TheLastRenderingQueueWindowShowsTheChainAndEmptiesWhenTheQueueIsGone)
{
    ASSERT_TRUE(kRegistered);
    TAudioEngine::create();
    TAudioEngine* engine = TAudioEngine::Instance();
    // The null receiver and slot act as wildcards: everything connected to this signal is cut off,
    // so a warning during the test reaches nobody.
    QObject::disconnect(TApplication::GetInstance(), &TApplication::signalWarnUser, nullptr, nullptr);
    TAudioQueueContext context;
    context.rendering = true;
    TAudioQueueThread* queue = engine->createAudioQueue(context);
    ASSERT_TRUE(queue->setupPluginsAndLaunchThread({{TQuietSource::Key()}, {TQuietSink::Key(), nullptr, 6}}, 3));
    // The id is kept by value because it is used again after the shutdown, when the queue pointer
    // must not be touched.
    const qint64 id = queue->queueId();
    {
        TAudioQueueMonitorWindow playback(nullptr, 0);
        TAudioQueueMonitorWindow rendering(nullptr, 1);
        EXPECT_EQ(rendering.windowTitle(), "Last Rendering Queue");
        EXPECT_EQ(rendering.Table()->rowCount(), 0);

        playback.UpdateQueue(id); // not the playback queue: window 0 stays as it is
        EXPECT_EQ(playback.Table()->rowCount(), 0);

        rendering.UpdateQueue(id);
        QTableWidget* table = rendering.Table();
        // Two plugins give four rows: row 0 holds the state of the queue, and the source and the
        // sink stand in rows 2 and 3.
        ASSERT_EQ(table->rowCount(), 4);
        EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "SampRate");
        EXPECT_EQ(Text(table, 0, 0), "Suspended");
        EXPECT_EQ(Text(table, 2, 0), "Quiet");
        EXPECT_EQ(Text(table, 2, 1), "<none>");
        EXPECT_EQ(Text(table, 2, 2), "ext");
        EXPECT_EQ(Text(table, 2, 3), "2 > 2");
        EXPECT_EQ(Text(table, 3, 2), "<none>");
        EXPECT_EQ(Text(table, 3, 3), "2 > 1");
        EXPECT_EQ(Text(table, 3, 4), "44100 -> 48000");

        // While the queue ends, the window may already have been told of its last state, without elements; once
        // the queue is gone, no cell shows anything, however many rows are left.
        engine->shutdownAudioQueues();
        rendering.UpdateQueue(id);
        EXPECT_EQ(table->columnCount(), 5);
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                EXPECT_EQ(table->item(row, column), nullptr) << row << ", " << column;
    }
    TAudioEngine::destroy();
}
