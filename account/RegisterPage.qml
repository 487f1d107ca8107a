import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Account

AuthLayout {
    id: page
    objectName: "registerPage"

    AuthForm {
        id: form
        kind: AuthForm.Register
        firstName: firstNameInput.text
        lastName: lastNameInput.text
        email: emailInput.text
        password: passwordInput.text
        confirmPassword: confirmInput.text
        onSucceeded: page.router.navigate("/dashboard")
    }

    AuthHeading { text: "Crear cuenta" }

    Alert {
        objectName: "formError"
        visible: form.formError !== ""
        variant: Alert.Error
        text: form.formError
    }

    Flow {
        id: names
        width: parent.width
        spacing: 16
        // Side by side when the card is wide enough.
        readonly property real fieldWidth: width >= 360 ? (width - spacing) / 2 : width
        Input {
            id: firstNameInput
            objectName: "firstNameInput"
            width: names.fieldWidth
            label: "Nombre"
            placeholderText: "Tu nombre"
            error: form.errors.firstName || ""
            disabled: form.isSubmitting
            Component.onCompleted: forceActiveFocus()
            onEdited: form.edited("firstName")
        }
        Input {
            id: lastNameInput
            objectName: "lastNameInput"
            width: names.fieldWidth
            label: "Apellido"
            placeholderText: "Tu apellido"
            error: form.errors.lastName || ""
            disabled: form.isSubmitting
            onEdited: form.edited("lastName")
        }
    }
    Input {
        id: emailInput
        objectName: "emailInput"
        width: parent.width
        label: "Correo electrónico"
        placeholderText: "tu@correo.com"
        error: form.errors.email || ""
        disabled: form.isSubmitting
        onEdited: form.edited("email")
    }
    Input {
        id: passwordInput
        objectName: "passwordInput"
        width: parent.width
        label: "Contraseña"
        placeholderText: "Mínimo 8 caracteres"
        password: true
        error: form.errors.password || ""
        disabled: form.isSubmitting
        onEdited: form.edited("password")
    }
    Input {
        id: confirmInput
        objectName: "confirmInput"
        width: parent.width
        label: "Confirmar contraseña"
        placeholderText: "Repite tu contraseña"
        password: true
        error: form.errors.confirmPassword || ""
        disabled: form.isSubmitting
        onEdited: form.edited("confirmPassword")
        onAccepted: form.submit()
    }
    Button {
        objectName: "submitButton"
        width: parent.width
        text: "Crear cuenta"
        loading: form.isSubmitting
        onClicked: form.submit()
    }
    AuthFooterLink {
        prompt: "¿Ya tienes una cuenta?"
        linkText: "Iniciar sesión"
        onActivated: page.router.navigate("/login")
    }
}
