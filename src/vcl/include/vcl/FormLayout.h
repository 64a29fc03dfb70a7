// Builds a form's controls from a declarative table, one row per control, in the order of
// creation: its name, the form member that receives it (whose type is the control's kind),
// its parent, bounds, font, caption or lines, tab order and click handler. No control is
// placed by hand; the table is the whole description, as a form file would be.
//
//   const vcl::ControlRow<TMyForm> rows[] = {
//       {"Label1", &TMyForm::Label1, "Page1", {8, 8, 81, 20}, vcl::ownFont(-16), "Source"},
//       {"Button1", &TMyForm::Button1, "Page1", {8, 40, 89, 25}, vcl::parentFont, "Apply",
//        0, &TMyForm::Button1Click},
//   };
//   vcl::buildControls(*this, std::span(rows));
//
// Each control's objectName is its name. A label row may name the text box it announces:
// the box's accessible name becomes the label's caption. buildControls throws
// std::logic_error for a table that cannot be built (unknown parent, a handler on a control
// that has no click, and so on); what it built so far stays owned by the form.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QWidget>

#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/Object.h"
#include "vcl/PageControl.h"
#include "vcl/TabSheet.h"

namespace vcl {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// nullopt: the control takes its parent's font.
using FontChoice = std::optional<TFont>;
inline constexpr FontChoice parentFont = std::nullopt;
constexpr FontChoice ownFont(int height, bool bold = false) {
    return TFont{.height = height, .bold = bold};
}
inline constexpr bool bold = true;

// A caption or a single text (narrow or wide), or the lines of a memo.
using ControlText = std::variant<std::monostate, std::string_view, std::u16string_view,
                                 std::span<const std::string_view>>;

inline constexpr int noTabStop = -1;

template <class Form>
struct ControlRow {
    using Member = std::variant<TPageControl * Form::*, TTabSheet * Form::*, TLabel * Form::*,
                                TEdit * Form::*, TMemo * Form::*, TButton * Form::*>;
    using Handler = void (Form::*)(TObject* Sender);

    std::string_view name;
    Member member;
    std::string_view parent;  // an earlier row's name, or the form's name
    Bounds bounds = {};
    FontChoice font = parentFont;
    ControlText text = {};
    int tabOrder = noTabStop;  // position among its parent's tab stops
    Handler onClick = nullptr;
    std::string_view announces = {};  // label rows: the text box read out with this caption
};

namespace layout {
// The untyped half of buildControls, shared by every form class.
class Builder {
  public:
    explicit Builder(QWidget& form);
    [[nodiscard]] QWidget& parentNamed(std::string_view name) const;
    void configure(QWidget& control, std::string_view name, const Bounds& bounds,
                   const FontChoice& font, const ControlText& text, int tabOrder,
                   std::string_view parent, std::string_view announces);
    // Sets the focus chain from the rows' tab orders and the label announcements.
    void finish();

  private:
    struct Placed {
        QWidget* control;
        std::string parent;
        int tabOrder;
        std::string announces;
    };
    void chainFocus(const std::string& parent, QWidget*& previous) const;

    QWidget& form_;
    std::map<std::string, QWidget*, std::less<>> named_;
    std::vector<Placed> placed_;
};

template <class Control>
Control* create(QWidget& parent) {
    if constexpr (std::is_same_v<Control, TTabSheet>) {
        auto* pageControl = qobject_cast<TPageControl*>(&parent);
        if (pageControl == nullptr) {
            throw std::logic_error("a tab sheet's parent must be a page control");
        }
        return new TTabSheet(pageControl);
    } else {
        return new Control(&parent);
    }
}
}  // namespace layout

template <class Form>
void buildControls(Form& form, std::span<const ControlRow<Form>> rows) {
    layout::Builder builder(form);
    for (const ControlRow<Form>& row : rows) {
        QWidget& parent = builder.parentNamed(row.parent);
        QWidget* control = std::visit(
            [&](auto member) -> QWidget* {
                using Control = std::remove_pointer_t<
                    std::remove_reference_t<decltype(std::declval<Form&>().*member)>>;
                Control* made = layout::create<Control>(parent);
                form.*member = made;
                if constexpr (std::is_same_v<Control, TButton>) {
                    if (row.onClick != nullptr) {
                        made->OnClick = [&form, handler = row.onClick](TObject* sender) {
                            (form.*handler)(sender);
                        };
                    }
                } else if (row.onClick != nullptr) {
                    throw std::logic_error(std::string(row.name) + " has no click event");
                }
                return made;
            },
            row.member);
        builder.configure(*control, row.name, row.bounds, row.font, row.text, row.tabOrder,
                          row.parent, row.announces);
    }
    builder.finish();
}

}  // namespace vcl
