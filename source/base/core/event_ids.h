#pragma once

#include "base/core/type_id.h"

/// Requests that are sent to worker threads and recognised there by their type id.
namespace EventId {

struct BuildPortIndexCache_tag : TTypeId {};
struct CancelProcessing_tag : TTypeId {};
struct CondemnThread_tag : TTypeId {};
struct EmergencyStopEvent_tag : TTypeId {};
struct FadeOutTransition_tag : TTypeId {};
struct FinishProcessingWithSuccess_tag : TTypeId {};
struct PrepareThreadObjectPool_tag : TTypeId {};
struct StopRecordingFileRequest_tag : TTypeId {};
struct SwitchToIdleCommand_tag : TTypeId {};

} // namespace EventId
