// Asking the file system from a thread that must not wait on it for ever.
//
// A file system that stops answering (a network folder whose server went
// away, a FUSE folder whose daemon hangs) holds the thread that asks it
// anything about a path on it inside the kernel until it answers, which may
// be never. Under Wine the harm reaches further: every question about a
// volume (a drive's label or file system, the shell's names of the drives)
// reads the machine's mount table and asks each mount point for its facts,
// so one stuck mount anywhere stops them all.
//
// The user-interface thread, and a worker that the user-interface thread
// waits for, ask through here: the question runs on a worker thread of its
// own, and the asker waits for it as long as the file system goes on
// answering (the question reports each answer it gets with
// AfxFileSystemAnswered), giving up after kFileSystemWaitMs without one.
// Only the time the worker spends waiting counts, not the time it runs or
// waits for a processor: a machine too busy to run the question has not
// found a file system that does not answer. A question given up on is left
// to its worker, which ends whenever the file system answers; the asker
// goes on without the answer ("not answering"), and may ask to be told
// when it would be answered again (AfxPostWhenAnswering).
// So a question owns everything it works on: copies, or shared references
// (a shared_ptr, an added COM reference), never the asker's stack, members
// or windows.
//
// What a question waits on, by its reach:
//   AskPath     the path and the folders above it: its facts, its opening,
//               the reading of a file, the desktop.ini the shell reads for
//               a folder's icon and name;
//   AskEntries  a folder's listing: the folder, the folders above it and
//               each of its entries, whose facts Wine reads one by one;
//   AskVolumes  every mount of the machine, as Wine looks through them all:
//               a drive's label, its icon.
// Wine asks the file system under locks of the whole process (one for
// listings, one for desktop.ini files): a question first asks the plain
// facts of what it waits on (its path; for a listing the mount points in
// its folder; for a volume the mount points Wine looks through), so that
// one stuck there holds no lock that others need. A listing stuck past
// that, under Wine's lock, holds up every other listing.
// While a question given up on is still unanswered, a later one that waits
// on everything it waited on is given up on at once, without a worker: a
// stuck folder costs the wait once, not once for each of its files.
//
// Test seam: with ORVANE_STUCK_SEAM set in the environment at start to one
// or more full paths separated by '|', the file system at those paths
// answers the questions asked through here only while the named
// manual-reset event "OrvaneStuckSeamAnswers" is set (made unset when the
// program makes it): a question that would wait on a stuck mount there
// (AskVolumes ones always; a listing of the folder holding one as it asks
// the mount points there) is held on its worker until the event is set.
#pragma once

#include <windows.h>
#include <functional>
#include <memory>
#include <utility>

#include "framework/String.h"

enum FileQuestionReach
{
    AskPath,
    AskEntries,
    AskVolumes
};

// How long an asker waits without an answer from the file system.
const DWORD kFileSystemWaitMs = 3000;

// Whether a question (reach, path) waits on everything that an earlier one
// (heldReach, heldPath) waits on: when that one gets no answer, neither
// would this. Paths are full paths, compared without regard to letter case
// or a trailing backslash.
BOOL AfxQuestionWaitsOnAll(FileQuestionReach reach, LPCSTR path, FileQuestionReach heldReach, LPCSTR heldPath);

// What asking the shell for a path's name or icon waits on: a drive's
// root names its volume (its label, its kind of drive), any other path its
// own file system.
FileQuestionReach AfxNamingReach(LPCSTR path);

// One question asked of the file system, started on a worker when made.
class CFileQuestion
{
public:
    CFileQuestion(FileQuestionReach reach, LPCSTR path, std::function<void()> question);
    // Lets the question go: one not answered yet runs on alone.
    ~CFileQuestion();
    CFileQuestion(const CFileQuestion&) = delete;
    CFileQuestion& operator=(const CFileQuestion&) = delete;

    // Waits until the question has its answer, answering what other threads
    // send to this one meanwhile (posted messages and input wait in the
    // queue); FALSE when the file system gave no answer for `quietMs`, or
    // an unanswered earlier question shows that it would not.
    BOOL Wait(DWORD quietMs = kFileSystemWaitMs);
    // Whether the question has its answer now.
    BOOL Answered() const;

    struct State;

private:
    State* m_state;
};

// Asks the question and waits for it (CFileQuestion::Wait); TRUE when it was
// answered.
BOOL AfxAskFileSystem(FileQuestionReach reach, LPCSTR path, std::function<void()> question,
                      DWORD quietMs = kFileSystemWaitMs);

// The answer that ask() gives, asked on a worker: FALSE, with `answer` left
// as it is, when the file system did not answer. ask is copied to the
// worker and may outlive the call.
template <class Answer, class Ask>
BOOL AfxFileSystemAnswer(FileQuestionReach reach, LPCSTR path, Ask ask, Answer& answer,
                      DWORD quietMs = kFileSystemWaitMs)
{
    std::shared_ptr<Answer> kept = std::make_shared<Answer>();
    if (!AfxAskFileSystem(reach, path, std::function<void()>([ask, kept]() mutable { *kept = ask(); }), quietMs))
        return FALSE;
    answer = std::move(*kept);
    return TRUE;
}

// Called by a question as it gets an answer from the file system (an entry
// listed, a file read), so that its asker goes on waiting; nothing on a
// thread that runs no question.
void AfxFileSystemAnswered();

// Whether a question (reach, path) would not be answered now: one that it
// waits on everything of is still unanswered after its asker gave up.
BOOL AfxIsNotAnswering(FileQuestionReach reach, LPCSTR path);

// Posts `message` (wParam and lParam 0) to `window` once a question (reach,
// path) would be answered again: when the last unanswered question that
// shows it would not gets its answer, or at once when none does now. Once
// for each call; a window already waiting for the same is not told twice.
void AfxPostWhenAnswering(FileQuestionReach reach, LPCSTR path, HWND window, UINT message);
