// Creates one control of the template at its place, styled as the platform's dialog controls:
// editable, unsorted combo boxes one line high; push buttons that are never the default; centred
// edit fields; labels whose captions are never cut short.
#pragma once

#include <QStringList>

#include "DialogTemplate.h"
#include "DialogUnits.h"

class QWidget;

QWidget* CreateControl(QWidget* parent, const TemplateControl& control, const DialogUnits& units,
                       const QStringList& items);
