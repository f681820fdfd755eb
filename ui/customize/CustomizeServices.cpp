// The customisation services are declared in CustomizeServices.h; the
// keyboard manager is built in KeyboardManager.cpp and the menu sound in
// MenuSound.cpp.
#include "ui/customize/CustomizeServices.h"
