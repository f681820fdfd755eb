// Every header of the framework layer, for code that uses much of it.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "framework/File.h"
#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Dialog.h"
#include "framework/Thread.h"
#include "framework/RectTracker.h"
#include "framework/PropertySheet.h"
#include "framework/Controls.h"
#include "framework/Socket.h"
#include "framework/CommonDialogs.h"
#include "framework/Ole.h"
