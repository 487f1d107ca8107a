import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Marevo.Controls

// A calendar day, typed as dd/mm/aaaa or picked from a month grid. `day` is "yyyy-MM-dd", or
// empty when the field is cleared; an unreadable entry puts the last day back.
Column {
    id: root
    property string label
    property string day
    signal picked(string day)
    spacing: 6

    function commitTyped() {
        const parsed = Formats.parseTypedDay(field.text)
        if (parsed === "invalid") {
            field.text = Formats.typedDay(root.day)
            return
        }
        if (parsed !== root.day)
            root.picked(parsed)
        field.text = Formats.typedDay(parsed)
    }
    onDayChanged: if (!field.activeFocus) field.text = Formats.typedDay(day)

    Text {
        text: root.label
        font.pixelSize: Style.textSm
        font.weight: Font.Medium
        color: Style.text
    }
    T.TextField {
        id: field
        width: parent.width
        implicitHeight: 44
        text: Formats.typedDay(root.day)
        font.pixelSize: Style.textBase * 0.9375
        color: Style.text
        selectionColor: Style.amber300
        selectedTextColor: Style.stone900
        leftPadding: 14
        rightPadding: 48
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        inputMethodHints: Qt.ImhDate
        Accessible.name: root.label
        Accessible.description: "Fecha en formato dd/mm/aaaa"
        onEditingFinished: root.commitTyped()
        Keys.onDownPressed: event => { if (event.modifiers & Qt.AltModifier) calendar.open(); else event.accepted = false }
        background: Rectangle {
            radius: Style.radius
            color: Style.surface
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Style.focusRing : Style.borderStrong
            Text {
                x: field.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                text: "dd/mm/aaaa"
                visible: field.length === 0 && !field.activeFocus
                color: Style.textSubtle
                font: field.font
            }
        }
        IconButton {
            objectName: "openCalendar"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            iconName: "event_note"
            Accessible.name: "Abrir calendario"
            onClicked: calendar.open()
        }
    }

    T.Popup {
        id: calendar
        objectName: "calendarPopup"
        y: field.y + field.height + 4
        width: 300
        padding: 12
        focus: true
        property date shown: new Date()
        onAboutToShow: {
            const d = root.day !== "" ? new Date(root.day + "T12:00:00") : new Date()
            shown = d
            grid.forceActiveFocus()
        }
        background: Rectangle {
            radius: Style.radiusLg
            color: Style.surface
            border.color: Style.border
        }
        contentItem: Column {
            spacing: 8
            Row {
                width: parent.width
                IconButton {
                    iconName: "chevron_left"
                    Accessible.name: "Mes anterior"
                    onClicked: calendar.shown = new Date(calendar.shown.getFullYear(), calendar.shown.getMonth() - 1, 1)
                }
                Text {
                    width: parent.width - 80
                    horizontalAlignment: Text.AlignHCenter
                    anchors.verticalCenter: parent.verticalCenter
                    text: grid.locale.standaloneMonthName(grid.month, Locale.LongFormat) + " " + grid.year
                    color: Style.text
                    font.pixelSize: Style.textSm
                    font.weight: Font.DemiBold
                }
                IconButton {
                    iconName: "chevron_right"
                    Accessible.name: "Mes siguiente"
                    onClicked: calendar.shown = new Date(calendar.shown.getFullYear(), calendar.shown.getMonth() + 1, 1)
                }
            }
            C.DayOfWeekRow {
                width: parent.width
                locale: grid.locale
                delegate: Text {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    color: Style.textMuted
                    font.pixelSize: Style.textXs
                }
            }
            C.MonthGrid {
                id: grid
                objectName: "monthGrid"
                width: parent.width
                month: calendar.shown.getMonth()
                year: calendar.shown.getFullYear()
                locale: Qt.locale("es_MX")
                Accessible.name: "Calendario"
                delegate: Rectangle {
                    required property var model
                    readonly property string iso: model.year + "-" + String(model.month + 1).padStart(2, "0")
                                                  + "-" + String(model.day).padStart(2, "0")
                    readonly property bool chosen: iso === root.day
                    implicitHeight: 34
                    radius: Style.radius
                    color: chosen ? Style.primaryFill : (model.today ? Style.surfaceMuted : "transparent")
                    opacity: model.month === grid.month ? 1 : 0.4
                    // The cell's own numbers: no time zone between the grid and the day.
                    TapHandler {
                        onTapped: {
                            root.picked(parent.iso)
                            field.text = Formats.typedDay(parent.iso)
                            calendar.close()
                        }
                    }
                    Text {
                        anchors.centerIn: parent
                        text: parent.model.day
                        color: parent.chosen ? Style.primaryText : Style.text
                        font.pixelSize: Style.textSm
                    }
                }
            }
        }
    }
}
