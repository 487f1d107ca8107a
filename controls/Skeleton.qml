import QtQuick
import Marevo.Controls

// A pulsing block that stands in for text or a number still loading.
Rectangle {
    id: skeleton
    implicitWidth: 64
    implicitHeight: Style.textBase
    radius: Style.radiusSm
    color: Style.dark ? Style.stone700 : Style.stone200
    Accessible.role: Accessible.StaticText
    Accessible.name: "Cargando"
    SequentialAnimation on opacity {
        running: skeleton.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.45; duration: 900; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.45; to: 1; duration: 900; easing.type: Easing.InOutQuad }
    }
}
