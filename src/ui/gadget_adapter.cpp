// Gadget attributes on Qt widgets: the platform's GetAttr and
// SetGadgetAttrs in terms of check boxes, spin boxes, choosers and fields.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "ui/main_window.h"

long getGadgetAttr(QWidget* gadget, GadgetAttr attr) {
    if (gadget == nullptr)
        return 0;
    switch (attr) {
    case GadgetAttr::Selected:
        if (auto* box = qobject_cast<QAbstractButton*>(gadget))
            return box->isChecked() ? 1 : 0;
        return 0;
    case GadgetAttr::Disabled:
        return gadget->isEnabled() ? 0 : 1;
    case GadgetAttr::Number:
        if (auto* field = qobject_cast<QSpinBox*>(gadget)) {
            // A number typed but not yet confirmed counts, as on Return.
            field->interpretText();
            return field->value();
        }
        return 0;
    case GadgetAttr::ChooserSelected:
        if (auto* chooser = qobject_cast<QComboBox*>(gadget))
            return chooser->currentIndex();
        return 0;
    }
    return 0;
}

void applyGadgetAttr(QWidget* gadget, GadgetAttr attr, long value) {
    if (gadget == nullptr)
        return;
    switch (attr) {
    case GadgetAttr::Selected:
        if (auto* box = qobject_cast<QAbstractButton*>(gadget))
            box->setChecked(value != 0);
        break;
    case GadgetAttr::Disabled: {
        // A group passes its state on to the gadgets in it, so that
        // enabling the group again enables them all, as the row's state
        // is meant to be one switch.
        gadget->setEnabled(value == 0);
        for (QWidget* child : gadget->findChildren<QWidget*>()) {
            if (child->property("gadgetId").isValid())
                child->setEnabled(value == 0);
        }
        break;
    }
    case GadgetAttr::Number:
        if (auto* field = qobject_cast<QSpinBox*>(gadget))
            field->setValue(static_cast<int>(value));
        break;
    case GadgetAttr::ChooserSelected:
        if (auto* chooser = qobject_cast<QComboBox*>(gadget))
            chooser->setCurrentIndex(static_cast<int>(value));
        break;
    }
}

std::string getGadgetText(QWidget* gadget) {
    if (auto* field = qobject_cast<QLineEdit*>(gadget))
        return field->text().toStdString();
    return {};
}

void applyGadgetText(QWidget* gadget, std::string_view text) {
    if (auto* field = qobject_cast<QLineEdit*>(gadget)) {
        field->setText(displayText(text));
        field->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(gadget)) {
        label->setText(displayText(text));
    }
}
