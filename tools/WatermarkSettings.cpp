/*
 * Holds the process-wide watermark settings and the defaults every new settings object starts
 * with.
 */
#include "tools/WatermarkSettings.h"

#include <cstring>

WatermarkSettings g_watermarkSettings;

// Colours keep red in the lowest byte: 0xA032FF is red 255, green 50, blue 160.
WatermarkSettings::WatermarkSettings()
    : textOn(1),
      textFromBottom(0),
      textFromRight(0),
      textColor(0xA032FF),
      text("Copyright"),
      backgroundOn(0),
      backgroundPercent(40),
      backgroundColor(0x00C800),
      shadowOn(1),
      shadowOffsetX(1),
      shadowOffsetY(1),
      shadowColor(0xFFFFFF),
      textX(0),
      textY(0),
      imageOn(0),
      imageFromRight(0),
      imageFromBottom(1),
      imagePercent(30),
      imageX(0),
      imageY(0)
{
    // LOGFONTA has no constructor, so its fields would otherwise be indeterminate.
    std::memset(&font, 0, sizeof font);
}
