/*
 * Defines the shared parameter block, which starts with zeroed slots and no table.
 */
#include "editor/EffectParams.h"

EffectParams g_effectParams;
