OBJECT oForm1 AS TForm1

   ::cCaption = "Menus"

   OBJECT ::oMenu AS TMenu

      ::aItems = Array( 1 )

      OBJECT ::aItems[ 1 ] AS TMenuitem

         ::cCaption = "&File"
         ::OnClick = { | Self, oMenuItem |  ::FileClick( Self, oMenuItem ) }

         OBJECT ::oMenu AS TMenu

            ::aItems = Array( 1 )

            OBJECT ::aItems[ 1 ] AS TMenuitem

               ::cCaption = "E&xit"
               ::lActive = .F.

            ENDOBJECT


         ENDOBJECT

      ENDOBJECT


   ENDOBJECT

ENDOBJECT
