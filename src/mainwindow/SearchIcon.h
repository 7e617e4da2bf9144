#pragma once
// The picture of the lookups' search buttons: the desktop theme's find icon, or a magnifying
// glass drawn in the text colour where the theme has none.
#include <QIcon>

class QWidget;

QIcon searchIcon(const QWidget* owner);
