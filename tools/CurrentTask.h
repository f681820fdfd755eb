// The batch task the open wizard or progress dialog works on: one slot for
// the whole process, null when no task is current. The page or command that
// creates a task makes it current and, when it deletes the task, clears it.
#pragma once

class CBatchTask;

extern CBatchTask* g_pCurrentTask;
