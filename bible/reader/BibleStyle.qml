pragma Singleton
import QtQuick
import Marevo.Controls

// The Bible screens' own colours, beside the shared tokens of Style.
QtObject {
    // Bible: highlight colours (swatch, and tint behind the verse) by stored value.
    readonly property var highlightSwatch: ({ yellow: "#fde047", green: "#86efac", blue: "#93c5fd", pink: "#f9a8d4",
                                              orange: "#fdba74" })
    readonly property var highlightTint: ({ yellow: "#fef9c3", green: "#dcfce7", blue: "#dbeafe", pink: "#fce7f3",
                                            orange: "#ffedd5" })
    // Tinted verses keep dark text in both themes: the tints are light.
    readonly property color highlightText: Style.stone900
    // Book categories: shared with the projection's passage picker.
    readonly property var bookCategoryColors: Style.bookCategoryColors
}
