import QtQuick
import Marevo.Controls

// Three dots rising in turn: something is on its way.
Row {
    id: dots
    property bool running: true
    spacing: 4
    Accessible.ignored: true
    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: 6; height: 6; radius: 3
            color: Style.accent
            SequentialAnimation on opacity {
                running: dots.running && dots.visible
                loops: Animation.Infinite
                PauseAnimation { duration: index * 150 }
                NumberAnimation { from: 0.3; to: 1; duration: 300 }
                NumberAnimation { from: 1; to: 0.3; duration: 300 }
                PauseAnimation { duration: (2 - index) * 150 }
            }
        }
    }
}
