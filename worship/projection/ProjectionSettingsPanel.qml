import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Worship

// The style panel: edits a theme config live. It starts from `config` (the panel default theme
// when null); every change reports the whole new config through `configEdited`. It scrolls by
// itself, so an owner only gives it a width and a height.
Rectangle {
    id: root
    objectName: "projectionSettingsPanel"
    property var config: null
    // The organization whose library offers images and videos; empty when none is known.
    property string organizationId
    signal configEdited(var config)

    implicitWidth: 288
    implicitHeight: column.implicitHeight + 32
    color: Style.surface

    ProjectionSettings {
        id: settings
        objectName: "projectionSettings"
        config: root.config
        onEdited: config => root.configEdited(config)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: T.ScrollBar {
            id: bar
            width: 6
            visible: size < 1
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle { radius: 3; color: Style.borderStrong; opacity: bar.active ? 1 : 0.4 }
        }

        Column {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            Heading {
                width: parent.width
                level: 3
                text: "Configuracion de estilo"
            }

            Section {
                title: "Fondo"
                Choices {
                    objectName: "backgroundType"
                    columns: 3
                    options: settings.backgroundTypes
                    value: settings.backgroundType
                    onChosen: value => settings.set("backgroundType", value)
                }
                ColorField {
                    objectName: "backgroundColor"
                    width: parent.width
                    visible: settings.backgroundType === "solid"
                    label: "Color de fondo"
                    value: settings.backgroundColor
                    swatches: settings.colourSwatches
                    onEdited: value => settings.set("backgroundColor", value)
                }
                ColorField {
                    objectName: "gradientFrom"
                    width: parent.width
                    visible: settings.backgroundType === "gradient"
                    label: "Desde"
                    value: settings.gradientFrom
                    swatches: settings.colourSwatches
                    onEdited: value => settings.set("gradientFrom", value)
                }
                ColorField {
                    objectName: "gradientTo"
                    width: parent.width
                    visible: settings.backgroundType === "gradient"
                    label: "Hasta"
                    value: settings.gradientTo
                    swatches: settings.colourSwatches
                    onEdited: value => settings.set("gradientTo", value)
                }
                Grid {
                    id: presetGrid
                    objectName: "creativePresets"
                    visible: settings.backgroundType === "creative"
                    width: parent.width
                    columns: 2
                    spacing: 8
                    readonly property real cell: (width - spacing) / 2
                    Repeater {
                        model: settings.presets
                        T.AbstractButton {
                            id: preset
                            required property var modelData
                            required property int index
                            readonly property bool selected: index === settings.selectedPreset
                            objectName: "preset-" + modelData.id
                            width: presetGrid.cell
                            height: swatch.height + caption.implicitHeight + 6
                            focusPolicy: Qt.StrongFocus
                            hoverEnabled: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.name
                            Accessible.checked: selected
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            onClicked: settings.set("creativeBackground", modelData.text)
                            contentItem: Item {
                                Rectangle {
                                    id: swatch
                                    width: preset.width
                                    height: Math.round(width * 9 / 16)
                                    radius: Style.radiusSm
                                    color: Style.stone950
                                    CssBackground {
                                        anchors.fill: parent
                                        anchors.margins: 2
                                        css: preset.modelData.text
                                        fallbackColor: Style.stone950
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: Style.radiusSm
                                        color: Style.transparent
                                        border.width: preset.selected || preset.visualFocus ? 2 : 1
                                        border.color: preset.visualFocus ? Style.focusRing
                                                      : (preset.selected ? Style.accent
                                                         : (preset.hovered ? Style.borderStrong : Style.border))
                                    }
                                }
                                Text {
                                    id: caption
                                    anchors.top: swatch.bottom
                                    anchors.topMargin: 4
                                    width: preset.width
                                    text: preset.modelData.name
                                    horizontalAlignment: Text.AlignHCenter
                                    elide: Text.ElideRight
                                    font.pixelSize: Style.textXs
                                    font.weight: preset.selected ? Font.DemiBold : Font.Normal
                                    color: preset.selected ? Style.text : Style.textMuted
                                }
                            }
                        }
                    }
                }
                Column {
                    visible: settings.backgroundType === "image"
                    width: parent.width
                    spacing: 12
                    MediaBackgroundPicker {
                        objectName: "imagePicker"
                        visible: root.organizationId !== ""
                        width: parent.width
                        organizationId: visible ? root.organizationId : ""
                        mediaType: "image"
                        selectedUrl: settings.backgroundImageUrl
                        onPicked: url => settings.set("backgroundImageUrl", url)
                    }
                    Input {
                        objectName: "imageUrl"
                        width: parent.width
                        label: "URL de la imagen"
                        placeholderText: "https://..."
                        text: settings.backgroundImageUrl
                        field.onEditingFinished: settings.set("backgroundImageUrl", field.text)
                    }
                }
                Column {
                    visible: settings.backgroundType === "video"
                    width: parent.width
                    spacing: 12
                    MediaBackgroundPicker {
                        objectName: "videoPicker"
                        visible: root.organizationId !== ""
                        width: parent.width
                        organizationId: visible ? root.organizationId : ""
                        mediaType: "video"
                        selectedUrl: settings.backgroundVideoUrl
                        onPicked: url => settings.set("backgroundVideoUrl", url)
                    }
                    Text {
                        objectName: "videoNeedsOrganization"
                        visible: root.organizationId === ""
                        width: parent.width
                        text: "Selecciona una organización para usar videos de fondo."
                        wrapMode: Text.Wrap
                        font.pixelSize: Style.textSm
                        color: Style.textMuted
                    }
                }
            }

            Section {
                title: "Tipografia"
                SelectField {
                    objectName: "fontFamily"
                    width: parent.width
                    label: "Fuente"
                    options: settings.fontFamilies
                    value: settings.fontFamily
                    onActivated: value => settings.set("fontFamily", value)
                }
                Slider {
                    objectName: "fontSize"
                    width: parent.width
                    label: "Tamano (%1px)".arg(settings.fontSize)
                    from: 24
                    to: 120
                    stepSize: 1
                    value: settings.fontSize
                    onMoved: settings.set("fontSize", value)
                }
                Slider {
                    objectName: "fontWeight"
                    width: parent.width
                    label: "Peso (%1)".arg(settings.fontWeight)
                    from: 300
                    to: 900
                    stepSize: 100
                    value: settings.fontWeight
                    onMoved: settings.set("fontWeight", value)
                }
                ColorField {
                    objectName: "fontColor"
                    width: parent.width
                    label: "Color de texto"
                    value: settings.fontColor
                    swatches: settings.colourSwatches
                    onEdited: value => settings.set("fontColor", value)
                }
            }

            Section {
                title: "Alineacion"
                Choices {
                    objectName: "textAlign"
                    columns: 3
                    options: settings.textAligns
                    value: settings.textAlign
                    onChosen: value => settings.set("textAlign", value)
                }
            }

            Section {
                title: "Marco"
                CheckBox {
                    objectName: "frameEnabled"
                    text: "Mostrar marco"
                    checked: settings.frameEnabled
                    onToggled: settings.set("frameEnabled", checked)
                }
                ColorField {
                    objectName: "frameColor"
                    width: parent.width
                    visible: settings.frameEnabled
                    label: "Color"
                    value: settings.frameColor
                    swatches: settings.colourSwatches
                    onEdited: value => settings.set("frameColor", value)
                }
                Slider {
                    objectName: "frameWidth"
                    width: parent.width
                    visible: settings.frameEnabled
                    label: "Grosor (%1px)".arg(settings.frameWidth)
                    from: 1
                    to: 20
                    stepSize: 1
                    value: settings.frameWidth
                    onMoved: settings.set("frameWidth", value)
                }
                Slider {
                    objectName: "frameInset"
                    width: parent.width
                    visible: settings.frameEnabled
                    label: "Distancia (%1px)".arg(settings.frameInset)
                    from: 0
                    to: 80
                    stepSize: 1
                    value: settings.frameInset
                    onMoved: settings.set("frameInset", value)
                }
            }

            Section {
                title: "Logo"
                CheckBox {
                    objectName: "logoEnabled"
                    text: "Mostrar logo"
                    checked: settings.logoEnabled
                    onToggled: settings.set("logoEnabled", checked)
                }
                SelectField {
                    objectName: "logoPosition"
                    width: parent.width
                    visible: settings.logoEnabled
                    label: "Posicion"
                    options: settings.logoPositions
                    value: settings.logoPosition
                    onActivated: value => settings.set("logoPosition", value)
                }
                Slider {
                    objectName: "logoSize"
                    width: parent.width
                    visible: settings.logoEnabled
                    label: "Tamano (%1px)".arg(settings.logoSize)
                    from: 30
                    to: 150
                    stepSize: 1
                    value: settings.logoSize
                    onMoved: settings.set("logoSize", value)
                }
                Slider {
                    objectName: "logoOpacity"
                    width: parent.width
                    visible: settings.logoEnabled
                    label: "Opacidad (%1%)".arg(settings.logoOpacity)
                    from: 0
                    to: 100
                    stepSize: 1
                    value: settings.logoOpacity
                    onMoved: settings.set("logoOpacity", value)
                }
            }

            Column {
                width: parent.width
                spacing: 12

                Rectangle { width: parent.width; height: 1; color: Style.border }

                T.AbstractButton {
                    id: advancedToggle
                    objectName: "advancedToggle"
                    width: parent.width
                    height: 28
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Avanzado"
                    Accessible.description: settings.advancedOpen ? "Abierto" : "Cerrado"
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: settings.advancedOpen = !settings.advancedOpen
                    contentItem: Item {
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Avanzado"
                            font.pixelSize: Style.textSm
                            font.weight: Font.DemiBold
                            color: Style.text
                        }
                        Icon {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            name: settings.advancedOpen ? "expand_less" : "expand_more"
                            size: 20
                            color: Style.textMuted
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: Style.radiusSm
                        color: advancedToggle.hovered ? Style.ghostFillHover : Style.transparent
                        border.width: advancedToggle.visualFocus ? 2 : 0
                        border.color: Style.focusRing
                    }
                }

                Column {
                    objectName: "advancedSection"
                    visible: settings.advancedOpen
                    width: parent.width
                    spacing: 12
                    Slider {
                        objectName: "lineHeight"
                        width: parent.width
                        label: "Interlineado (%1)".arg(settings.lineHeight)
                        from: 0.8
                        to: 3
                        stepSize: 0.1
                        value: settings.lineHeight
                        onMoved: settings.set("lineHeight", value)
                    }
                    Slider {
                        objectName: "padding"
                        width: parent.width
                        label: "Padding (%1px)".arg(settings.padding)
                        from: 0
                        to: 150
                        stepSize: 1
                        value: settings.padding
                        onMoved: settings.set("padding", value)
                    }
                    Slider {
                        objectName: "referenceSize"
                        width: parent.width
                        label: "Tamano de referencia (%1px)".arg(settings.referenceSize)
                        from: 12
                        to: 60
                        stepSize: 1
                        value: settings.referenceSize
                        onMoved: settings.set("referenceSize", value)
                    }
                    SelectField {
                        objectName: "textShadow"
                        width: parent.width
                        label: "Sombra de texto"
                        options: settings.textShadows
                        value: settings.textShadow
                        onActivated: value => settings.set("textShadow", value)
                    }
                }
            }
        }
    }

    // A titled group of controls, separated from the one above by a line.
    component Section: Column {
        property string title
        width: parent.width
        spacing: 12
        Rectangle { width: parent.width; height: 1; color: Style.border }
        Text {
            text: parent.title
            font.pixelSize: Style.textSm
            font.weight: Font.DemiBold
            color: Style.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    // Exclusive choice buttons over rows of {value, label}, in equal columns.
    component Choices: Grid {
        id: choices
        property var options: []
        property string value
        signal chosen(string value)
        width: parent.width
        spacing: 6
        readonly property real cell: (width - (columns - 1) * spacing) / columns
        Accessible.role: Accessible.Grouping
        Repeater {
            model: choices.options
            T.AbstractButton {
                id: choice
                required property var modelData
                readonly property bool selected: modelData.value === choices.value
                objectName: "choice-" + modelData.value
                width: choices.cell
                height: 32
                text: modelData.label
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checked: selected
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: if (!selected) choices.chosen(modelData.value)
                contentItem: Text {
                    text: choice.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: Style.textXs
                    font.weight: choice.selected ? Font.DemiBold : Font.Medium
                    color: choice.selected ? Style.primaryText : Style.text
                }
                background: Rectangle {
                    radius: Style.radiusSm
                    color: choice.selected ? Style.primaryFill
                                           : (choice.hovered ? Style.secondaryFillHover : Style.secondaryFill)
                    border.width: choice.visualFocus ? 2 : (choice.selected ? 0 : 1)
                    border.color: choice.visualFocus ? Style.focusRing : Style.borderStrong
                }
            }
        }
    }
}
