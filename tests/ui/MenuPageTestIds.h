// Ids of the Menu page tests' own resources (MenuPageTest.rc).
#pragma once

#define IDR_MP_THUMB_MENU 31810
#define IDR_MP_FLAT_MENU 31811
