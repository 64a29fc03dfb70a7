// What a screen reader is shown of the form library's own widgets: a form is a window named by
// its caption, a page control a named list of page tabs, each tab holding its page (a panel)
// with the page's controls, and the failure box a modal alert. Qt owns every interface made here
// (through its interface cache); TApplication installs the factory for its Qt application object.
//
// The widgets' announcements (a page change, a renamed tab) go through announce. Qt passes
// them on only while an assistive technology listens, which no test platform can arrange;
// an observer sees every one of them, listened to or not.
#pragma once

class QAccessibleEvent;

namespace vcl {

void installAccessibleInterfaces();

void announce(QAccessibleEvent& event);

// At most one observer; null removes it. For tests.
using AnnouncementObserver = void (*)(QAccessibleEvent* event);
void observeAnnouncements(AnnouncementObserver observer);

}  // namespace vcl
