PROCEDURE Main()
   ? FIELD->name  // error: not supported here: the alias operator -> (FIELD->name)
RETURN
