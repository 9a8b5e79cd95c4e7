#include "base/files/caches/parallel_writer_thread.h"
#include "base/files/caches/persistent_task_executor.h"
#include "base/settings/auto_setting.h"
#include "base/threads/common_global.h"

namespace {

/// Stores nothing: it ends the threads of the file layer when the settings are saved at quit.
class TAutoSetting_CommonGlobal : public TAutoSetting {
public:
    TAutoSetting_CommonGlobal() : TAutoSetting(100, "CommonGlobal", ESettingKind::Lifetime) {}

protected:
    void FreeDeinit() override
    {
        TCommonGlobal& global = TCommonGlobal::Instance();
        global.ParallelWriter().Finish();
        global.ReadExecutor().Stop();
        global.WriteExecutor().Stop();
    }
};

TAutoSetting_CommonGlobal gCommonGlobalSetting;

} // namespace
