// As close to several names: all of them, in order.
PROCEDURE Main()
   ? Bin2X( "abcd" )  // error: unknown function Bin2X(); did you mean Bin2F(), Bin2I(), Bin2L(), Bin2U() or Bin2W()?
RETURN
