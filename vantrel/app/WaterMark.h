#pragma once
// The picture watermark of the printed sheets: made once per change of task or setting and handed to the
// shared state (slot 0 upright, slot 1 turned a quarter clockwise), grey or in colour after the print
// settings' colour mode, and made light (alpha 96) when asked.
class CPrintSettingConfig;
class CWaterMarkConfig;
class QImage;

// 1 made; -1 the picture file does not exist or cannot be read; 0 not a picture watermark (slots untouched).
int LoadWaterMarkBitmap(const CWaterMarkConfig& config, int colourMode);
void FreeWaterMarkBitmap();
// On task activation: frees and reloads the slots from the task's settings when they differ from the
// user defaults' in colour mode, or for a picture watermark when a slot is empty or the picture file differs
// (case ignored).
void RefreshWaterMarkForTask(const CPrintSettingConfig& task, const CPrintSettingConfig& defaults);
