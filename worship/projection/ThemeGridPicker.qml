import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// The theme chooser: a small button with the chosen theme's swatch and name that opens a panel
// with every theme drawn as the display would draw it. Choosing reports the theme's id and
// closes the panel; a press anywhere outside closes it too.
Item {
    id: root
    objectName: "themeGridPicker"
    // Theme records as the service returns them: {id, name, isDefault, config}.
    property var themes: []
    property string selectedId
    readonly property bool panelOpen: panel.visible
    signal chosen(string id)

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ProjectionThemeList {
        id: list
        themes: root.themes
        selectedId: root.selectedId
    }

    T.AbstractButton {
        id: button
        objectName: "themePickerButton"
        implicitWidth: row.implicitWidth + 24
        implicitHeight: 32
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: list.selectedName
        Accessible.description: "Seleccionar tema"
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: panel.visible ? panel.close() : panel.open()

        contentItem: Item {
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 16
                    radius: 3
                    color: Style.transparent
                    border.width: 1
                    border.color: Style.borderStrong
                    CssBackground {
                        objectName: "themeSwatch"
                        anchors.fill: parent
                        anchors.margins: 1
                        css: list.swatchCss
                        fallbackColor: Style.stone950
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 160)
                    text: list.selectedName
                    elide: Text.ElideRight
                    font.pixelSize: Style.textSm
                    font.weight: Font.Medium
                    color: Style.text
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: panel.visible ? "expand_less" : "expand_more"
                    size: 18
                    color: Style.textMuted
                }
            }
        }
        background: Rectangle {
            radius: Style.radiusSm
            color: button.hovered || panel.visible ? Style.secondaryFillHover : Style.secondaryFill
            border.width: button.visualFocus ? 2 : 1
            border.color: button.visualFocus ? Style.focusRing : Style.borderStrong
        }
    }

    T.Popup {
        id: panel
        objectName: "themePickerPanel"
        // Under the button, its right edge on the button's, kept inside the window.
        x: button.width - width
        y: button.height + 6
        width: 420
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        margins: 8
        padding: 12
        focus: true
        // A press on the button itself is left to the button, which closes the panel.
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        onOpened: {
            const index = Math.max(0, list.selectedIndex)
            grid.positionViewAtIndex(index, GridView.Contain)
            const cell = grid.itemAtIndex(index)
            if (cell)
                cell.forceActiveFocus()
        }
        onClosed: button.forceActiveFocus()

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.bottomMargin: -4
                radius: Style.radiusLg
                color: Style.shadow
            }
            Rectangle {
                anchors.fill: parent
                radius: Style.radiusLg
                color: Style.surface
                border.width: 1
                border.color: Style.border
            }
        }

        contentItem: Column {
            spacing: 10

            Text {
                text: "Seleccionar tema"
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                color: Style.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            GridView {
                id: grid
                objectName: "themeGrid"
                width: parent.width
                height: Math.min(contentHeight, 320)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: width / 3
                cellHeight: Math.round((cellWidth - 8) * 9 / 16) + 30
                model: list
                Accessible.role: Accessible.List
                Accessible.name: "Seleccionar tema"
                T.ScrollBar.vertical: T.ScrollBar {
                    id: bar
                    width: 6
                    visible: size < 1
                    policy: T.ScrollBar.AsNeeded
                    contentItem: Rectangle { radius: 3; color: Style.borderStrong; opacity: bar.active ? 1 : 0.4 }
                }

                delegate: T.AbstractButton {
                    id: cell
                    required property string name
                    required property var config
                    required property bool selected
                    required property var model
                    objectName: "theme-" + model.id
                    width: grid.cellWidth
                    height: grid.cellHeight
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: name
                    Accessible.checked: selected
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: {
                        panel.close()
                        root.chosen(model.id)
                    }

                    contentItem: Item {
                        Rectangle {
                            id: frame
                            x: 4
                            width: cell.width - 8
                            height: Math.round(width * 9 / 16)
                            radius: Style.radiusSm
                            color: Style.stone950
                            // The display drawn eight times larger and scaled down, so the preview
                            // looks like the full screen.
                            Item {
                                anchors.fill: parent
                                anchors.margins: 2
                                clip: true
                                DisplayRenderer {
                                    width: parent.width * 8
                                    height: parent.height * 8
                                    scale: 0.125
                                    transformOrigin: Item.TopLeft
                                    theme: cell.config
                                    slide: list.sampleSlide
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: Style.radiusSm
                                color: Style.transparent
                                border.width: cell.selected || cell.visualFocus ? 2 : 1
                                border.color: cell.visualFocus ? Style.focusRing
                                              : (cell.selected ? Style.accent
                                                 : (cell.hovered ? Style.borderStrong : Style.border))
                            }
                        }
                        Row {
                            anchors.top: frame.bottom
                            anchors.topMargin: 4
                            anchors.horizontalCenter: frame.horizontalCenter
                            spacing: 4
                            Icon {
                                visible: cell.selected
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check"
                                size: 14
                                color: Style.accent
                            }
                            Text {
                                width: Math.min(implicitWidth, frame.width - (cell.selected ? 18 : 0))
                                text: cell.name
                                elide: Text.ElideRight
                                font.pixelSize: Style.textXs
                                font.weight: cell.selected ? Font.DemiBold : Font.Normal
                                color: cell.selected ? Style.text : Style.textMuted
                            }
                        }
                    }
                }
            }
        }
    }
}
