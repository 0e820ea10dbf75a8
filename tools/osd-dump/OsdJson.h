#pragma once
// The JSON form of a read OSD document that osd-dump prints.
#include "platform/osd/OsdDocument.h"

#include <QJsonObject>

QJsonObject osdToJson(osd::COsdDocument& doc);
