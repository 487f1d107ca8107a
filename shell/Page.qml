import QtQuick
import Marevo.Shell

// Every screen the router loads. The window hands each page its router when it creates it; the
// application layout reads how the page wants its frame.
FocusScope {
    required property Router router
    // Drawn in the layout's 288 px content sidebar, beside the main area.
    property Component contentSidebar: null
    // The page scrolls itself: the main area gives it its whole size, unpadded and unscrolled.
    property bool fillsMainArea: false
    // Brings the top of the page into view, when its content has been replaced below the reader.
    signal scrollToTopRequested()
}
