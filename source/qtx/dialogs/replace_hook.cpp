/*
 * Lets code on a worker thread put the replace question to the user: the question travels to the
 * main thread as a message, and the caller blocks until its answer is stored.
 */
#include "qtx/dialogs/replace_hook.h"

#include "base/file_names/file_name.h"
#include "base/threads/vital_messages.h"
#include "base/threads/wait_event.h"
#include "qtx/dialogs/message_boxes.h"

namespace {

struct TReplaceQuestion : TAbstractMainThreadVitalMessage {
    TReplaceQuestion() : TAbstractMainThreadVitalMessage(false) {}

    void Process() override { answer = AskReplaceExistingFile(file, policy, proposed); }

    TFileName file;
    EReplacePolicy policy = EReplacePolicy::Refuse;
    EReplaceChoice proposed = EReplaceChoice::None;
    EReplaceChoice answer = EReplaceChoice::Cancel;
};

} // namespace

EBackupDecision AskReplaceHook(const TFileName& file, unsigned policy, int proposed)
{
    // The event and the message live on this stack, so the function must not return before the
    // main thread is done with them.
    TWaitEvent answered;
    TReplaceQuestion question;
    question.file = file;
    question.policy = EReplacePolicy(policy);
    question.proposed = EReplaceChoice(proposed);
    question.SetDoneEvent(&answered);
    TMainThreadVitalMessages::Send(&question);
    answered.Wait();
    // Converted by number, so EReplaceChoice and EBackupDecision must keep matching values.
    return EBackupDecision(question.answer);
}
