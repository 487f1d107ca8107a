pragma Singleton
import QtQuick
import Marevo.Controls

// Design tokens: every colour, size and radius the views use. `dark` follows the appearance
// setting; every token below switches with it.
QtObject {
    property bool dark: AppearanceContext.isDark
    // Root text size in pixels (the appearance setting's font size).
    property real rootSize: AppearanceContext.rootSize

    // Warm grey ramp
    readonly property color stone50: "#fafaf9"
    readonly property color stone100: "#f5f5f4"
    readonly property color stone200: "#e7e5e4"
    readonly property color stone300: "#d6d3d1"
    readonly property color stone400: "#a8a29e"
    readonly property color stone500: "#78716c"
    readonly property color stone600: "#57534e"
    readonly property color stone700: "#44403c"
    readonly property color stone800: "#292524"
    readonly property color stone900: "#1c1917"
    readonly property color stone950: "#0c0a09"
    // Amber ramp
    readonly property color amber50: "#fffbeb"
    readonly property color amber100: "#fef3c7"
    readonly property color amber200: "#fde68a"
    readonly property color amber300: "#fcd34d"
    readonly property color amber400: "#fbbf24"
    readonly property color amber500: "#f59e0b"
    readonly property color amber600: "#d97706"
    readonly property color amber700: "#b45309"
    readonly property color amber800: "#92400e"
    readonly property color amber900: "#78350f"
    readonly property color brand: "#283618"
    readonly property color white: "#ffffff"
    readonly property color transparent: "transparent"

    // Roles
    readonly property color background: dark ? stone950 : stone100
    readonly property color surface: dark ? stone900 : white
    readonly property color surfaceMuted: dark ? stone800 : stone50
    readonly property color border: dark ? stone700 : stone200
    readonly property color borderStrong: dark ? stone600 : stone300
    readonly property color text: dark ? stone100 : stone900
    readonly property color textMuted: dark ? stone400 : stone500
    readonly property color textSubtle: dark ? stone500 : stone400
    readonly property color headline: dark ? amber300 : brand
    readonly property color accent: dark ? amber400 : amber600
    readonly property color link: dark ? amber400 : amber700
    readonly property color focusRing: dark ? amber400 : amber500
    readonly property color backdrop: dark ? "#b3000000" : "#80000000"
    readonly property color shadow: dark ? "#66000000" : "#1f1c1917"

    // Buttons
    readonly property color primaryFill: dark ? stone100 : stone900
    readonly property color primaryFillHover: dark ? white : stone800
    readonly property color primaryText: dark ? stone900 : white
    readonly property color secondaryFill: dark ? stone900 : white
    readonly property color secondaryFillHover: dark ? stone800 : stone50
    readonly property color ghostFillHover: dark ? stone800 : stone100
    readonly property color danger: "#dc2626"
    readonly property color dangerHover: "#b91c1c"

    // Alerts and states
    readonly property color infoFill: dark ? stone800 : stone50
    readonly property color infoBar: dark ? stone400 : stone500
    readonly property color successFill: dark ? "#052e16" : "#f0fdf4"
    readonly property color successBar: "#16a34a"
    readonly property color successText: dark ? "#bbf7d0" : "#14532d"
    readonly property color warningFill: dark ? "#451a03" : amber50
    readonly property color warningBar: amber500
    readonly property color warningText: dark ? amber200 : amber900
    readonly property color errorFill: dark ? "#450a0a" : "#fef2f2"
    readonly property color errorBar: "#dc2626"
    readonly property color errorText: dark ? "#fecaca" : "#991b1b"
    readonly property color fieldError: dark ? "#f87171" : "#dc2626"
    readonly property color emerald: "#059669"
    readonly property color emeraldFill: dark ? "#022c22" : "#ecfdf5"
    readonly property color red: "#dc2626"
    readonly property color redFill: dark ? "#450a0a" : "#fef2f2"
    readonly property color amberFill: dark ? "#451a03" : amber50

    // Bible book categories: cell fill (and legend dot), cell text, ring around the selected cell.
    readonly property var bookCategoryColors: ({
        pentateuch: { fill: stone900, text: stone50, ring: amber400 },
        historical: { fill: stone600, text: stone50, ring: amber400 },
        poetic: { fill: amber400, text: stone900, ring: stone900 },
        majorProphets: { fill: stone900, text: stone50, ring: amber400 },
        minorProphets: { fill: stone700, text: stone50, ring: amber400 },
        gospels: { fill: stone800, text: stone50, ring: amber400 },
        acts: { fill: stone500, text: stone50, ring: amber400 },
        paulineEpistles: { fill: stone800, text: stone50, ring: amber400 },
        generalEpistles: { fill: stone400, text: stone900, ring: stone900 },
        apocalyptic: { fill: amber500, text: stone50, ring: stone900 }
    })

    // Cards
    readonly property color cardDark: dark ? stone800 : stone900
    readonly property color accentFrom: amber500
    readonly property color accentTo: amber700

    // Type
    readonly property string fontFamily: "Sora"
    readonly property string monoFamily: "JetBrains Mono"
    readonly property string iconFamily: "Material Icons"
    readonly property real textXs: rootSize * 0.75
    readonly property real textSm: rootSize * 0.875
    readonly property real textBase: rootSize
    readonly property real textLg: rootSize * 1.125
    readonly property real textXl: rootSize * 1.25
    readonly property real text2xl: rootSize * 1.5
    readonly property real text3xl: rootSize * 1.875
    readonly property real text4xl: rootSize * 2.25
    // 1 rem in pixels
    readonly property real rem: rootSize

    // Space and shape
    readonly property int spacing: 8
    readonly property int radiusSm: 6
    readonly property int radius: 10
    readonly property int radiusLg: 16
    readonly property int radiusPill: 999
    readonly property int animationFast: 120
}
