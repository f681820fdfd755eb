#include "ui/extras/ExtraRecords.h"
