import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// One question, to answer or to review. What each choice looks like is decided by the player
// (choices: {label, value, selected, tone, correctTag}); the card draws it and reports answers.
Card {
    id: card
    property string questionId
    property int number: 0
    property string type
    property string question
    property string pointsText
    property string pointsSpoken
    property var choices: []
    property string answer
    property bool review: false
    property bool disabled: false
    property bool hasResult: false
    property bool isCorrect: false
    property string correctLine
    property string explanation
    property string feedback
    signal answered(string value)

    readonly property bool locked: review || disabled
    borderColor: hasResult ? (isCorrect ? Style.successBar : Style.errorBar) : Style.border
    borderWidth: hasResult ? 2 : 1
    implicitHeight: body.implicitHeight

    CardBody {
        id: body
        implicitHeight: inner.implicitHeight + 40
        Column {
            id: inner
            width: parent.width
            topPadding: 8
            spacing: 14

            Item {
                width: parent.width
                implicitHeight: Math.max(questionText.implicitHeight, pill.implicitHeight)
                Text {
                    id: questionText
                    objectName: "questionText"
                    anchors.left: parent.left
                    anchors.right: pill.left
                    anchors.rightMargin: 12
                    text: (card.number > 0 ? card.number + ". " : "") + card.question
                    wrapMode: Text.Wrap
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    id: pill
                    objectName: "pointsPill"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    implicitWidth: pillText.implicitWidth + 16
                    implicitHeight: pillText.implicitHeight + 6
                    width: implicitWidth
                    height: implicitHeight
                    radius: Style.radiusPill
                    color: Style.surfaceMuted
                    border.width: 1
                    border.color: Style.border
                    Accessible.role: Accessible.StaticText
                    Accessible.name: card.pointsSpoken
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        text: card.pointsText
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                        font.weight: Font.DemiBold
                    }
                }
            }

            // Radio choices: the option text (or true/false) is the value answered.
            Column {
                id: group
                visible: card.type !== "short_answer"
                width: parent.width
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: card.question

                // By count, so choosing (which replaces the list) keeps the same items and the focus.
                Repeater {
                    id: choiceRepeater
                    model: card.choices.length
                    delegate: T.AbstractButton {
                        id: choice
                        required property int index
                        readonly property var modelData: card.choices[index] || ({})
                        objectName: "choice_" + index
                        width: group.width
                        implicitHeight: Math.max(44, choiceLabel.implicitHeight + 20)
                        enabled: !card.locked
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        checkable: false
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label + (modelData.correctTag ? ", Respuesta correcta" : "")
                        Accessible.checked: modelData.selected
                        onClicked: card.answered(modelData.value)
                        Keys.onSpacePressed: card.answered(modelData.value)
                        Keys.onReturnPressed: card.answered(modelData.value)
                        // Arrows move through the group and choose, as radio buttons do.
                        function step(by) {
                            const next = choiceRepeater.itemAt((index + by + choiceRepeater.count) % choiceRepeater.count)
                            next.forceActiveFocus()
                            card.answered(next.modelData.value)
                        }
                        Keys.onDownPressed: step(1)
                        Keys.onRightPressed: step(1)
                        Keys.onUpPressed: step(-1)
                        Keys.onLeftPressed: step(-1)

                        readonly property string tone: modelData.tone
                        background: Rectangle {
                            radius: Style.radius
                            color: choice.tone === "amber" ? Style.amberFill : choice.tone === "green" ? Style.successFill
                                   : choice.tone === "red" ? Style.redFill
                                   : choice.hovered && choice.enabled ? Style.surfaceMuted : Style.surface
                            border.width: choice.tone !== "none" || choice.activeFocus ? 2 : 1
                            border.color: choice.activeFocus ? Style.focusRing
                                          : choice.tone === "amber" ? Style.amber500 : choice.tone === "green" ? Style.successBar
                                          : choice.tone === "red" ? Style.errorBar : Style.border
                        }
                        contentItem: Item {
                            Rectangle {
                                id: dot
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18; height: 18; radius: 9
                                color: "transparent"
                                border.width: 2
                                border.color: choice.tone === "green" ? Style.successBar : choice.tone === "red" ? Style.errorBar
                                              : choice.modelData.selected ? Style.accent : Style.borderStrong
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 8; height: 8; radius: 4
                                    visible: choice.modelData.selected
                                    color: dot.border.color
                                }
                            }
                            Text {
                                id: choiceLabel
                                anchors.left: dot.right
                                anchors.leftMargin: 12
                                anchors.right: tag.visible ? tag.left : parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                text: choice.modelData.label
                                wrapMode: Text.Wrap
                                color: Style.text
                                font.pixelSize: Style.textSm
                            }
                            Text {
                                id: tag
                                visible: choice.modelData.correctTag
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Respuesta correcta"
                                color: Style.successText
                                font.pixelSize: Style.textXs
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            Column {
                visible: card.type === "short_answer"
                width: parent.width
                spacing: 6
                Text {
                    text: "Tu respuesta"
                    color: Style.text
                    font.pixelSize: Style.textSm
                    font.weight: Font.Medium
                }
                T.TextArea {
                    id: shortAnswer
                    objectName: "shortAnswer"
                    width: parent.width
                    // Three lines of text.
                    implicitHeight: Math.max(contentHeight, fontMetrics.height * 3) + topPadding + bottomPadding
                    padding: 12
                    readOnly: card.locked
                    wrapMode: TextEdit.Wrap
                    text: card.answer
                    placeholderText: "Escribe tu respuesta..."
                    placeholderTextColor: Style.textSubtle
                    color: Style.text
                    selectionColor: Style.amber300
                    selectedTextColor: Style.stone900
                    selectByMouse: true
                    font.pixelSize: Style.textSm
                    Accessible.name: "Tu respuesta"
                    // Tab leaves the field; the answer is plain text.
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                    Keys.onBacktabPressed: event => { nextItemInFocusChain(false).forceActiveFocus(); event.accepted = true }
                    onTextChanged: if (!card.locked && text !== card.answer) card.answered(text)
                    FontMetrics { id: fontMetrics; font: shortAnswer.font }
                    // The template draws no placeholder of its own.
                    Text {
                        x: shortAnswer.leftPadding
                        y: shortAnswer.topPadding
                        visible: shortAnswer.text === "" && !card.locked
                        text: shortAnswer.placeholderText
                        color: shortAnswer.placeholderTextColor
                        font: shortAnswer.font
                    }
                    background: Rectangle {
                        radius: Style.radius
                        color: card.locked ? Style.surfaceMuted : Style.surface
                        border.width: shortAnswer.activeFocus ? 2 : 1
                        border.color: shortAnswer.activeFocus ? Style.focusRing
                                      : card.hasResult ? (card.isCorrect ? Style.successBar : Style.errorBar) : Style.border
                    }
                }
                Text {
                    objectName: "correctLine"
                    visible: card.correctLine !== ""
                    width: parent.width
                    text: card.correctLine
                    wrapMode: Text.Wrap
                    color: Style.successText
                    font.pixelSize: Style.textSm
                    font.weight: Font.Medium
                }
            }

            // The verdict, in review only.
            Rectangle {
                objectName: "resultBox"
                visible: card.hasResult
                width: parent.width
                implicitHeight: resultColumn.implicitHeight + 24
                radius: Style.radius
                color: card.isCorrect ? Style.successFill : Style.errorFill
                Column {
                    id: resultColumn
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 6
                    Row {
                        spacing: 6
                        Icon {
                            name: card.isCorrect ? "check_circle" : "cancel"
                            size: 18
                            color: card.isCorrect ? Style.successBar : Style.errorBar
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "verdict"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.isCorrect ? "Correcto" : "Incorrecto"
                            color: card.isCorrect ? Style.successText : Style.errorText
                            font.pixelSize: Style.textSm
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        visible: card.explanation !== ""
                        width: parent.width
                        text: card.explanation
                        wrapMode: Text.Wrap
                        color: Style.text
                        font.pixelSize: Style.textSm
                    }
                    Text {
                        objectName: "feedback"
                        visible: card.feedback !== ""
                        width: parent.width
                        text: card.feedback
                        wrapMode: Text.Wrap
                        color: Style.text
                        font.pixelSize: Style.textSm
                        font.italic: true
                    }
                }
            }
        }
    }
}
