OBJECT oForm1 AS TForm1

   ::cCaption = "Orders"
   ::aControls = Array( 1 )

   OBJECT ::oButton1 AS TButton
      ::cTitle = "&Save"
      ::nTop = 48
      ::aItems[ 2 ] = -3.5
      ::OnClick = { | Sender | ::oWnd:Button1Click( Sender ) }
      ::lDefault = .T.
      ::Cargo = nil
   ENDOBJECT

ENDOBJECT