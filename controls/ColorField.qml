import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A colour: a swatch that opens a palette below it, and the colour's text (#rrggbb) beside it.
// A typed colour is reported once it is a whole hex colour; a palette choice at once. Text field
// and palette are children of this item, so whoever checks the focus item's ancestors for
// `inputKind` finds "color".
Column {
    id: root
    readonly property string inputKind: "color"
    property string label
    // The colour as stored: "#1a1a2e"; other CSS forms show as text with an empty swatch.
    property string value
    // Colours offered in the palette ("#ffffff", ...); without any the swatch opens nothing.
    property var swatches: []
    property bool paletteOpen: false
    readonly property alias field: field
    signal edited(string value)

    spacing: 6
    Accessible.name: label

    function isHex(text) { return /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/.test(text) }
    function choose(colour) {
        root.paletteOpen = false
        swatchButton.forceActiveFocus()
        if (colour !== root.value)
            root.edited(colour)
    }

    Text {
        text: root.label
        visible: root.label !== ""
        width: parent.width
        font.pixelSize: Style.textSm
        font.weight: Font.Medium
        color: Style.text
        elide: Text.ElideRight
    }

    Row {
        width: parent.width
        spacing: 8

        T.AbstractButton {
            id: swatchButton
            objectName: "colorSwatch"
            width: 40
            height: 40
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            enabled: root.swatches.length > 0
            Accessible.role: Accessible.Button
            Accessible.name: "Paleta de colores"
            Accessible.description: root.label
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                root.paletteOpen = !root.paletteOpen
                if (root.paletteOpen && paletteRepeater.count > 0)
                    paletteRepeater.itemAt(0).forceActiveFocus()
            }
            background: Rectangle {
                radius: Style.radiusSm
                color: Style.surface
                border.width: swatchButton.visualFocus ? 2 : 1
                border.color: swatchButton.visualFocus ? Style.focusRing
                              : (swatchButton.hovered ? Style.textMuted : Style.borderStrong)
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: Style.radiusSm - 2
                    color: root.isHex(root.value) ? root.value : Style.transparent
                    border.width: 1
                    border.color: Style.border
                }
            }
        }

        T.TextField {
            id: field
            objectName: "colorText"
            width: parent.width - swatchButton.width - parent.spacing
            height: 40
            text: root.value
            maximumLength: 64
            font.pixelSize: Style.textSm
            font.family: Style.monoFamily
            color: Style.text
            selectionColor: Style.amber300
            selectedTextColor: Style.stone900
            leftPadding: 12
            rightPadding: 12
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            Accessible.name: root.label
            onTextEdited: {
                const typed = text.trim()
                if (root.isHex(typed) && typed.toLowerCase() !== root.value.toLowerCase())
                    root.edited(typed.toLowerCase())
            }
            // Leaving the field with an unfinished colour shows the stored one again.
            onActiveFocusChanged: if (!activeFocus) text = Qt.binding(() => root.value)
            background: Rectangle {
                radius: Style.radius
                color: Style.surface
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? Style.focusRing : Style.borderStrong
            }
        }
    }

    Rectangle {
        objectName: "colorPalette"
        visible: root.paletteOpen
        width: parent.width
        height: visible ? paletteGrid.implicitHeight + 16 : 0
        radius: Style.radius
        color: Style.surfaceMuted
        border.width: 1
        border.color: Style.border
        Keys.onEscapePressed: { root.paletteOpen = false; swatchButton.forceActiveFocus() }

        Grid {
            id: paletteGrid
            x: 8
            y: 8
            columns: 6
            spacing: 6
            readonly property real cell: (parent.width - 16 - (columns - 1) * spacing) / columns

            Repeater {
                id: paletteRepeater
                model: root.swatches
                T.AbstractButton {
                    id: chip
                    required property string modelData
                    required property int index
                    objectName: "colorChip-" + modelData
                    width: paletteGrid.cell
                    height: 26
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    Accessible.selected: modelData.toLowerCase() === root.value.toLowerCase()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Keys.onRightPressed: if (index + 1 < paletteRepeater.count) paletteRepeater.itemAt(index + 1).forceActiveFocus()
                    Keys.onLeftPressed: if (index > 0) paletteRepeater.itemAt(index - 1).forceActiveFocus()
                    onClicked: root.choose(modelData)
                    background: Rectangle {
                        radius: 4
                        color: chip.modelData
                        border.width: chip.visualFocus || chip.Accessible.selected ? 2 : 1
                        border.color: chip.visualFocus ? Style.focusRing
                                      : (chip.Accessible.selected ? Style.accent : Style.borderStrong)
                    }
                }
            }
        }
    }
}
