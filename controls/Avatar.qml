import QtQuick
import Marevo.Controls

// A round badge: the image when it loads, else (for good, once it failed) the initials.
Rectangle {
    id: avatar
    property string firstName
    property string lastName
    property string imageUrl
    property string alternativeText: firstName + " " + lastName
    property string size: "md"
    property bool imageFailed: false
    readonly property string initials: Formats.initials(firstName, lastName)
    readonly property int diameter: size === "sm" ? 32 : (size === "lg" ? 56 : 40)
    width: diameter
    height: diameter
    radius: diameter / 2
    color: Style.stone800
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: alternativeText

    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        visible: !image.visible
        text: avatar.initials
        color: Style.white
        font.family: Style.fontFamily
        font.weight: Font.Bold
        font.pixelSize: avatar.diameter * 0.38
    }
    Image {
        id: image
        anchors.fill: parent
        visible: status === Image.Ready
        source: avatar.imageUrl !== "" && !avatar.imageFailed ? avatar.imageUrl : ""
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: avatar.diameter * 2
        sourceSize.height: avatar.diameter * 2
        asynchronous: true
        onStatusChanged: if (status === Image.Error) avatar.imageFailed = true
    }
}
