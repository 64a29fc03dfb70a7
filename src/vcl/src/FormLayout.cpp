/*
 * Applies layout rows to a form's controls and wires them together. Each control passes through
 * configure, which registers its name, sets its place, font and text, and records its parent, tab
 * order and announced control. Once all are recorded, finish walks the records to chain the
 * keyboard focus and tie labels to their controls. Mistakes in a layout surface as
 * std::logic_error.
 */
#include "vcl/FormLayout.h"

#include <algorithm>
#include <limits>
#include <string>

#include <QPalette>

#include "QtText.h"

namespace vcl::layout {
namespace {

// Gives the text as a single caption, empty when the row holds none. Lines are refused here
// because applyText handles a memo's lines before it would call this.
QString captionOf(const ControlText& text) {
    if (const auto* narrow = std::get_if<std::string_view>(&text)) {
        return toQString(*narrow);
    }
    if (const auto* wide = std::get_if<std::u16string_view>(&text)) {
        return QString::fromUtf16(wide->data(), static_cast<qsizetype>(wide->size()));
    }
    if (std::holds_alternative<std::span<const std::string_view>>(text)) {
        throw std::logic_error("only a memo takes lines");
    }
    return {};
}

void applyText(QWidget& control, const ControlText& text) {
    if (auto* memo = qobject_cast<TMemo*>(&control)) {
        if (const auto* lines = std::get_if<std::span<const std::string_view>>(&text)) {
            // The layout's lines are the box's whole text, so the box opens at its first line.
            std::string whole;
            // Every line gets a break, the last one too: a and b become a, CRLF, b, CRLF.
            for (std::string_view line : *lines) {
                whole.append(line).append("\r\n");
            }
            memo->SetText(whole);
        } else {
            memo->SetText(captionOf(text).toStdString());
        }
        return;
    }
    const QString caption = captionOf(text);
    if (auto* label = qobject_cast<TLabel*>(&control)) {
        label->setText(caption);
    } else if (auto* edit = qobject_cast<TEdit*>(&control)) {
        edit->setText(caption);
    } else if (auto* button = qobject_cast<TButton*>(&control)) {
        button->setText(caption);
    } else if (auto* page = qobject_cast<TTabSheet*>(&control)) {
        // A control of no known text-bearing type is accepted as long as its row's caption is
        // empty.
        page->SetCaption(caption.toStdString());
    } else if (!caption.isEmpty()) {
        throw std::logic_error(control.objectName().toStdString() + " shows no text");
    }
}

}  // namespace

// The form is entered under its own object name so that rows can name it as their parent; that
// name must be set before the builder is made.
Builder::Builder(QWidget& form) : form_(form) {
    named_.emplace(form.objectName().toStdString(), &form);
}

QWidget& Builder::parentNamed(std::string_view name) const {
    const auto found = named_.find(name);
    if (found == named_.end()) {
        throw std::logic_error("layout names an unknown parent: " + std::string(name));
    }
    return *found->second;
}

void Builder::configure(QWidget& control, std::string_view name, const Bounds& bounds,
                        const FontChoice& font, const ControlText& text, int tabOrder,
                        std::string_view parent, std::string_view announces) {
    // Names are the keys for parents and announced controls, so a duplicate is refused before the
    // control is changed.
    if (!named_.emplace(std::string(name), &control).second) {
        throw std::logic_error("layout names a control twice: " + std::string(name));
    }
    control.setObjectName(toQString(name));
    // A page's place is its page control's page area, not a row's bounds.
    if (qobject_cast<TTabSheet*>(&control) == nullptr) {
        control.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
    }
    if (font) {
        control.setFont(toQFont(*font));
        QPalette colours = control.palette();
        colours.setColor(QPalette::WindowText, systemColor(font->color));
        colours.setColor(QPalette::Text, systemColor(font->color));
        colours.setColor(QPalette::ButtonText, systemColor(font->color));
        control.setPalette(colours);
    }
    applyText(control, text);
    // Without a tab stop the control loses focus by mouse click as well as by Tab; labels and
    // pages keep their policy.
    if (tabOrder == noTabStop && control.focusPolicy() != Qt::NoFocus &&
        qobject_cast<TLabel*>(&control) == nullptr &&
        qobject_cast<TTabSheet*>(&control) == nullptr) {
        control.setFocusPolicy(Qt::NoFocus);
    }
    placed_.push_back({&control, std::string(parent), tabOrder, std::string(announces)});
}

// Walks the controls depth first, with previous passed by reference so that the chain runs on
// across levels. If the form holds a page control (order 0) and an edit (order 1), and a page
// inside the former holds a button, the focus goes page control, button, edit.
void Builder::chainFocus(const std::string& parent, QWidget*& previous) const {
    std::vector<const Placed*> children;
    for (const Placed& placed : placed_) {
        if (placed.parent == parent) {
            children.push_back(&placed);
        }
    }
    // Tab stops by their order; controls that are no stop (pages, labels) keep their place
    // of creation after them, still visited for the stops inside them.
    std::stable_sort(children.begin(), children.end(), [](const Placed* a, const Placed* b) {
        // A missing tab stop counts as the largest integer and sorts last; the stable sort keeps
        // equal entries in order of creation.
        const int left = a->tabOrder == noTabStop ? std::numeric_limits<int>::max() : a->tabOrder;
        const int right = b->tabOrder == noTabStop ? std::numeric_limits<int>::max() : b->tabOrder;
        return left < right;
    });
    for (const Placed* child : children) {
        if (child->tabOrder != noTabStop) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, child->control);
            }
            previous = child->control;
        }
        chainFocus(child->control->objectName().toStdString(), previous);
    }
}

// Call once every control is configured: a label may announce a control placed after it, so names
// are looked up only here.
void Builder::finish() {
    QWidget* previous = nullptr;
    chainFocus(form_.objectName().toStdString(), previous);
    for (const Placed& placed : placed_) {
        if (placed.announces.empty()) {
            continue;
        }
        auto* label = qobject_cast<TLabel*>(placed.control);
        if (label == nullptr) {
            throw std::logic_error("only a label announces a control");
        }
        QWidget& target = parentNamed(placed.announces);
        label->setBuddy(&target);
        target.setAccessibleName(label->text());
    }
}

}  // namespace vcl::layout
