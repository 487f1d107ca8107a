import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Account

AuthLayout {
    id: page
    objectName: "resetPasswordPage"

    AuthForm {
        id: form
        kind: AuthForm.ResetPassword
        token: page.router ? (page.router.params.token || "") : ""
        password: passwordInput.text
        confirmPassword: confirmInput.text
    }

    AuthHeading { text: "Restablecer contraseña" }

    Alert {
        objectName: "doneAlert"
        visible: form.done
        variant: Alert.Success
        title: "Contraseña restablecida"
        text: "Tu contraseña ha sido actualizada correctamente. Ya puedes iniciar sesión con tu nueva contraseña."
        LinkButton {
            text: "Ir a iniciar sesión"
            onClicked: page.router.navigate("/login")
        }
    }

    Column {
        width: parent.width
        spacing: 20
        visible: !form.done
        Alert {
            objectName: "formError"
            visible: form.formError !== ""
            variant: Alert.Error
            text: form.formError
        }
        Input {
            id: passwordInput
            objectName: "passwordInput"
            width: parent.width
            label: "Nueva contraseña"
            placeholderText: "Mínimo 8 caracteres"
            password: true
            error: form.errors.password || ""
            disabled: form.isSubmitting
            Component.onCompleted: forceActiveFocus()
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
            text: "Restablecer contraseña"
            loading: form.isSubmitting
            onClicked: form.submit()
        }
        AuthFooterLink {
            linkText: "Volver a iniciar sesión"
            onActivated: page.router.navigate("/login")
        }
    }
}
