// The in-place frame of a document-object server with the toolkit's bars:
// the same frame as the object server's, on the framework's document-object
// frame.
#pragma once

#include "ui/extras/OleIPFrameWnd.h"

class CUIOleDocIPFrameWnd : public CUIInPlaceFrameT<COleDocIPFrameWnd>
{
    DECLARE_DYNCREATE(CUIOleDocIPFrameWnd)
public:
    CUIOleDocIPFrameWnd();

protected:
    DECLARE_MESSAGE_MAP()
};
