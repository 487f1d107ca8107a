pragma Singleton
import QtQuick

// Design tokens: every colour, size and radius the views use.
QtObject {
    property bool dark: false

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
    readonly property color amber100: "#fef3c7"
    readonly property color amber300: "#fcd34d"
    readonly property color amber500: "#f59e0b"
    readonly property color amber600: "#d97706"
    readonly property color amber700: "#b45309"
    readonly property color brand: "#283618"

    readonly property color background: dark ? stone950 : stone50
    readonly property color surface: dark ? stone900 : "#ffffff"
    readonly property color border: dark ? stone800 : stone200
    readonly property color text: dark ? stone100 : stone900
    readonly property color textMuted: dark ? stone400 : stone500
    readonly property color accent: dark ? amber500 : amber600
    readonly property color accentText: dark ? stone950 : "#ffffff"
    readonly property color headline: dark ? amber300 : brand

    readonly property string fontFamily: "Sora"
    readonly property string monoFamily: "JetBrains Mono"
    readonly property string iconFamily: "Material Icons"
    property real rootSize: 16
    readonly property real textSm: rootSize * 0.875
    readonly property real textBase: rootSize
    readonly property real textLg: rootSize * 1.125
    readonly property real textXl: rootSize * 1.25
    readonly property real text2xl: rootSize * 1.5

    readonly property int spacing: 8
    readonly property int radiusSm: 6
    readonly property int radius: 10
    readonly property int radiusLg: 16
}
