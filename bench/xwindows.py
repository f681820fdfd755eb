"""The top-level windows an X display shows, and keys sent to it on a fixed
schedule, with Xlib and XTest through ctypes (both come with xdotool): a
poll every few milliseconds, or a key every 10, without starting a process
each time as xdotool would (about 4 ms a key here)."""
import ctypes
import ctypes.util
import time

_x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11') or 'libX11.so.6')
IS_VIEWABLE = 2


class _Attributes(ctypes.Structure):
    _fields_ = [('x', ctypes.c_int), ('y', ctypes.c_int), ('width', ctypes.c_int), ('height', ctypes.c_int),
                ('border_width', ctypes.c_int), ('depth', ctypes.c_int), ('visual', ctypes.c_void_p),
                ('root', ctypes.c_ulong), ('c_class', ctypes.c_int), ('bit_gravity', ctypes.c_int),
                ('win_gravity', ctypes.c_int), ('backing_store', ctypes.c_int), ('backing_planes', ctypes.c_ulong),
                ('backing_pixel', ctypes.c_ulong), ('save_under', ctypes.c_int), ('colormap', ctypes.c_ulong),
                ('map_installed', ctypes.c_int), ('map_state', ctypes.c_int), ('all_event_masks', ctypes.c_long),
                ('your_event_mask', ctypes.c_long), ('do_not_propagate_mask', ctypes.c_long),
                ('override_redirect', ctypes.c_int), ('screen', ctypes.c_void_p)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
# A window that goes between the listing and the look at it raises an X
# error whose default handler ends the process: this one ignores it.
_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_x11.XSetErrorHandler(_HANDLER)


class Screen:
    def __init__(self, name):
        self.display = _x11.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError('cannot open display %s' % name)
        self.root = _x11.XDefaultRootWindow(self.display)

    def shown(self):
        """The ids of the root's children that are viewable, with their sizes."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return {}
        ids = [children[i] for i in range(count.value)]
        if children:
            _x11.XFree(children)
        result = {}
        attributes = _Attributes()
        for window in ids:
            if _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) and \
                    attributes.map_state == IS_VIEWABLE:
                result[window] = (attributes.x, attributes.y, attributes.width, attributes.height)
        return result

    def close(self):
        _x11.XCloseDisplay(self.display)


_xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
XK_DOWN = 0xff54


def repeat_key(screen, keysym, count, period, clock):
    """count presses and releases of keysym, period seconds apart on clock()'s
    schedule (not after each other: a late one does not delay the rest), as
    the X server's auto-repeat of a held key sends them. Returns the time
    the last one was sent."""
    code = _x11.XKeysymToKeycode(screen.display, keysym)
    begin = clock()
    last = begin
    for k in range(count):
        due = begin + k * period
        while True:
            left = due - clock()
            if left <= 0:
                break
            time.sleep(min(left, 0.002) if left > 0.003 else 0)
        _xtst.XTestFakeKeyEvent(screen.display, code, 1, 0)
        _xtst.XTestFakeKeyEvent(screen.display, code, 0, 0)
        _x11.XFlush(screen.display)
        last = clock()
    _x11.XSync(screen.display, 0)
    return last
