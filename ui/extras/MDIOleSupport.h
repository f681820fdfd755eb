// What the frames ask of in-place OLE activation: the item that is
// in-place active in the active view's document (both frame kinds), and
// closing it before the multiple-document frame closes.
#pragma once

class CFrameWnd;
class COleClientItem;

// The in-place active item of the document of the frame's active view;
// null when there is none or the document is no OLE document.
COleClientItem* FindInPlaceActiveItem(CFrameWnd* frame);
// Closes that item (it saves into its container first); nothing without one.
void CloseInPlaceActiveItem(CFrameWnd* frame);
