// Shared helpers of the image tests live here (see TestUtil.h).
