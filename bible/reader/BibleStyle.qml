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
    // Book categories: cell fill (and legend dot), cell text, ring around the selected cell.
    readonly property var bookCategoryColors: ({
        pentateuch: { fill: Style.stone900, text: Style.stone50, ring: Style.amber400 },
        historical: { fill: Style.stone600, text: Style.stone50, ring: Style.amber400 },
        poetic: { fill: Style.amber400, text: Style.stone900, ring: Style.stone900 },
        majorProphets: { fill: Style.stone900, text: Style.stone50, ring: Style.amber400 },
        minorProphets: { fill: Style.stone700, text: Style.stone50, ring: Style.amber400 },
        gospels: { fill: Style.stone800, text: Style.stone50, ring: Style.amber400 },
        acts: { fill: Style.stone500, text: Style.stone50, ring: Style.amber400 },
        paulineEpistles: { fill: Style.stone800, text: Style.stone50, ring: Style.amber400 },
        generalEpistles: { fill: Style.stone400, text: Style.stone900, ring: Style.stone900 },
        apocalyptic: { fill: Style.amber500, text: Style.stone50, ring: Style.stone900 }
    })
}
