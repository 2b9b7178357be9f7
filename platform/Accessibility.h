#pragma once

class QWidget;

// What the application tells screen readers beyond Qt's own interfaces: a read-only text field
// or list is read-only to them too (its text can be read, selected and walked through, never
// set, and it is not reported editable), a window whose "accessibleRole" property holds a
// QAccessible::Role is reported in that role, and a picture whose "accessibleClick" property
// is true can be pressed, which clicks it. Installed with the application object.
void InstallAccessibleInterfaces();

// Makes screen readers see `widget` through the interfaces above, once its read-only setting,
// role or click has been given: an interface Qt made before that is dropped.
void RefreshAccessibleInterface(QWidget* widget);
