// The program's entry point: it runs the one global application object.
// Kept in its own file so that only programs that need an entry point (not
// the test executables, which have their own main) pull it in.
#include "framework/App.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
