/*
 * Defines the process-wide slot for the current batch task, initially empty.
 */
#include "tools/CurrentTask.h"

CBatchTask* g_pCurrentTask = nullptr;
